// Operators hidden behind a function that picks them by key (js-confuser's
// calculator):
//   function calc(op, a, b) { switch (op) { case "k1": return a * b; ... } }
//   calc("k1", 3, 4)                      -> 3 * 4
// Each call with a literal key and exactly two operands becomes the operator
// it picks, on the same operands in the same order; the function goes once
// nothing else uses it. Literal folding then finishes the arithmetic.
import { freshScopes, programPathOf, t, treeChanged } from './babel.js';

// The operators by key of `function f(key, a, b) { switch (key) {...} }`
// whose every case returns `a OP b` (a binary operator on the two operands
// in that order); null for any other function.
export function operatorsByKey(node) {
  if (!t.isFunctionDeclaration(node) || node.params.length !== 3 ||
      node.async || node.generator || !node.params.every((p) => t.isIdentifier(p))) {
    return null;
  }
  const [key, a, b] = node.params.map((p) => p.name);
  if (new Set([key, a, b]).size !== 3 || node.body.body.length !== 1) return null;
  const choice = node.body.body[0];
  if (!t.isSwitchStatement(choice) || !t.isIdentifier(choice.discriminant, {name: key})) {
    return null;
  }
  const operators = new Map();
  for (const branch of choice.cases) {
    if (!t.isStringLiteral(branch.test) || branch.consequent.length !== 1) return null;
    const statement = branch.consequent[0];
    if (!t.isReturnStatement(statement)) return null;
    const value = statement.argument;
    if (!t.isBinaryExpression(value) || value.operator === 'in' ||
        !t.isIdentifier(value.left, {name: a}) || !t.isIdentifier(value.right, {name: b})) {
      return null;
    }
    if (operators.has(branch.test.value)) return null;
    operators.set(branch.test.value, value.operator);
  }
  return operators.size ? operators : null;
}

// The operator a call picks, or null when the call is not one this pass can
// write as its operator.
function pickedOperator(reference, operators) {
  const call = reference.parentPath;
  if (!call.isCallExpression() || reference.key !== 'callee') return null;
  const args = call.node.arguments;
  if (args.length !== 3 || !t.isStringLiteral(args[0]) ||
      args.some((arg) => t.isSpreadElement(arg))) {
    return null;
  }
  return operators.get(args[0].value) || null;
}

// Gives how many calls became operators.
export function inlineOperatorFunctions(ast) {
  freshScopes();
  const program = programPathOf(ast);
  const found = [];
  program.traverse({
    FunctionDeclaration(path) {
      const operators = operatorsByKey(path.node);
      if (!operators) return;
      const binding = path.parentPath.scope.getBinding(path.node.id.name);
      if (!binding || binding.path !== path || !binding.constant) return;
      found.push({path, binding, operators});
    },
  });
  let count = 0;
  for (const {path, binding, operators} of found) {
    let left = 0;
    for (const reference of binding.referencePaths) {
      const operator = pickedOperator(reference, operators);
      if (!operator) {
        left += 1;
        continue;
      }
      const [, a, b] = reference.parentPath.node.arguments;
      reference.parentPath.replaceWith(t.binaryExpression(operator, a, b));
      count += 1;
    }
    if (!left) path.remove();
  }
  if (count) treeChanged();
  return count;
}
