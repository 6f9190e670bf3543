// What js-confuser's movedDeclarations leaves in a function whose
// parameters it may add to (one it calls without arguments): its variables
// become parameters after the real ones (`function (a, total, count = 0)`,
// the value kept as a default when it was a literal at the top), and the
// functions it declared become parameters too, set at the start of its
// body: `if (!inner) { inner = function () {...}; }`. The passes that put
// such a function back (dispatched_functions.js, lifted_functions.js) turn
// them back into a `var` and function declarations.
import { t, traverse } from './babel.js';

// A parameter that only stands for a variable of the function (the
// functions are called without arguments): `name` or `name = literal`.
export function isMovedVariable(param) {
  if (t.isIdentifier(param)) return true;
  return t.isAssignmentPattern(param) && t.isIdentifier(param.left) &&
      (t.isLiteral(param.right) && !t.isTemplateLiteral(param.right) ||
       t.isIdentifier(param.right, {name: 'undefined'}));
}

// `if (!inner) { inner = function () {...}; }`: a function declaration of
// the body, moved among the parameters `params`; it runs nothing.
export function isMovedFunction(statement, params) {
  if (!t.isIfStatement(statement) || statement.alternate ||
      !t.isUnaryExpression(statement.test, {operator: '!'}) ||
      !t.isIdentifier(statement.test.argument)) {
    return false;
  }
  const name = statement.test.argument.name;
  const block = statement.consequent;
  const only = t.isBlockStatement(block) && block.body.length === 1 ? block.body[0] : block;
  return t.isExpressionStatement(only) &&
      t.isAssignmentExpression(only.expression, {operator: '='}) &&
      t.isIdentifier(only.expression.left, {name}) &&
      t.isFunctionExpression(only.expression.right) &&
      params.some((p) => t.isIdentifier(p, {name}));
}

// Whether the statement at `statement` (a path) is a function moved among
// the parameters of the function at `fn` that nothing else reads or
// changes (only tests that went called it): then it can go, and the
// function does the same without it.
export function isUnusedMovedFunction(statement, fn) {
  if (!isMovedFunction(statement.node, fn.node.params)) return false;
  const binding = fn.scope.getBinding(statement.node.test.argument.name);
  const inside = (path) => !!path.findParent((p) => p.node === statement.node);
  return !!binding && binding.kind === 'param' && binding.scope === fn.scope &&
      binding.referencePaths.every(inside) && binding.constantViolations.every(inside);
}

// Whether `name` is assigned anywhere in `node` but by `except`.
function assignedElsewhere(node, name, except) {
  let assigned = false;
  traverse(node, {
    noScope: true,
    'AssignmentExpression|UpdateExpression|ForXStatement|VariableDeclarator|Function'(path) {
      if (path.node === except) return;
      const target = path.isAssignmentExpression() ? path.node.left
        : path.isUpdateExpression() ? path.node.argument
          : path.isVariableDeclarator() ? path.node.id
            : path.isFunction() ? path.node.id : path.node.left;
      if (path.isFunction() && path.node.params.some((p) => t.getBindingIdentifiers(p)[name])) {
        // A function of its own by that name, inside.
        path.skip();
        return;
      }
      if (target && t.getBindingIdentifiers(target)[name]) assigned = true;
    },
  });
  return assigned;
}

// The functions a body declared that were moved among the parameters as
// `if (!inner) { inner = function () {...}; }` at its start become
// declarations again (they were set before anything could read them)
// when nothing else assigns their names; gives their names. `params` are
// the parameters that were moved there, `block` the function's body.
export function declareMovedFunctions(params, block) {
  const names = new Set();
  const body = block.body;
  for (let at = 0; at < body.length && isMovedFunction(body[at], params); at += 1) {
    const statement = body[at];
    const assignment = t.isBlockStatement(statement.consequent)
      ? statement.consequent.body[0].expression : statement.consequent.expression;
    const name = assignment.left.name;
    if (names.has(name) || assignedElsewhere(block, name, assignment)) continue;
    const fn = assignment.right;
    body[at] = t.functionDeclaration(t.identifier(name), fn.params, fn.body, fn.generator, fn.async);
    names.add(name);
  }
  return names;
}

// `var total, count = 0;` for the variables moved among the parameters,
// but the ones now declared as functions again; null when there are none.
export function movedVariables(params, declared) {
  const variables = params.filter((p) => !declared.has(t.isIdentifier(p) ? p.name : ''));
  if (!variables.length) return null;
  return t.variableDeclaration('var', variables.map((p) => t.isIdentifier(p)
    ? t.variableDeclarator(p) : t.variableDeclarator(p.left, p.right)));
}
