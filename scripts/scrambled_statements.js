// Statements gathered into the arguments of a call that does nothing
// (js-confuser's AST scrambling): `f(a = 1, g(), b++);` with
//   function f() { f = function () {}; }
// evaluates its arguments in order and throws their values away, as the
// statements `a = 1; g(); b++;` do. Such calls become those statements again
// and the function goes, where every use of its name is one of those calls
// (or its own replacement of itself).
import { freshScopes, programPathOf, t, treeChanged } from './babel.js';

// `function f() { f = function () {}; }`: replaces itself with a function
// that does nothing, and does nothing else.
export function isSelfEmptying(node) {
  if (!t.isFunctionDeclaration(node) || !node.id || node.params.length ||
      node.async || node.generator || node.body.body.length !== 1) {
    return false;
  }
  const statement = node.body.body[0];
  if (!t.isExpressionStatement(statement)) return false;
  const assignment = statement.expression;
  return t.isAssignmentExpression(assignment, {operator: '='}) &&
      t.isIdentifier(assignment.left, {name: node.id.name}) &&
      t.isFunctionExpression(assignment.right) &&
      !assignment.right.params.length && !assignment.right.async &&
      !assignment.right.generator && assignment.right.body.body.length === 0;
}

// The statement a use of the name stands in, when it is a call of the kind
// this pass undoes: `f(...)` as a statement of its own, with no spread.
function callStatement(reference) {
  const call = reference.parentPath;
  if (!call.isCallExpression() || reference.key !== 'callee') return null;
  if (call.node.arguments.some((a) => t.isSpreadElement(a))) return null;
  return call.parentPath.isExpressionStatement() ? call.parentPath : null;
}

// Gives how many calls became statements.
export function unscrambleStatements(ast) {
  freshScopes();
  const program = programPathOf(ast);
  const found = [];
  program.traverse({
    FunctionDeclaration(path) {
      if (!isSelfEmptying(path.node)) return;
      const binding = path.parentPath.scope.getBinding(path.node.id.name);
      if (!binding || binding.path !== path) return;
      // Its own assignment is the only write; every read is such a call.
      const own = path.get('body.body.0.expression');
      if (binding.constantViolations.some((v) => v !== own)) return;
      const statements = binding.referencePaths.map(callStatement);
      if (statements.some((s) => s === null)) return;
      found.push({path, statements});
    },
  });
  let count = 0;
  for (const {path, statements} of found) {
    for (const statement of statements) {
      const parts = statement.node.expression.arguments.map((a) => t.expressionStatement(a));
      if (Array.isArray(statement.container)) {
        if (parts.length) statement.replaceWithMultiple(parts);
        else statement.remove();
      } else {
        // The body of an if or a loop: one statement stands there.
        statement.replaceWith(parts.length === 1 ? parts[0] : t.blockStatement(parts));
      }
      count += 1;
    }
    path.remove();
  }
  if (count) treeChanged();
  return count;
}
