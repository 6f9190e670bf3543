// The dispatch loop that control-flow flattening leaves:
//
//   var order = '3|1|0|2'['split']('|'), i = 0;
//   while (true) {
//     switch (order[i++]) {
//       case '0': a(); continue;
//       case '1': b(); continue;
//       ...
//     }
//     break;
//   }
//
// (or `for (;;)`, `while (!![])`, the order and the counter in one
// declaration or two). The case bodies go back in the order the string gives,
// as plain statements in place of the loop, and the order and counter go. A
// case that ends in `return` or `throw` ends the sequence. Anything that does
// not match exactly stays: a case that falls through or breaks out, a
// `default`, an order or counter used anywhere else, declarations that would
// meet names around the loop.
import { freshScopes, memberName, t, traverse, treeChanged } from './babel.js';

// A test that is always true as the obfuscators write it.
function isAlwaysTrue(node) {
  if (!node) return true;
  if (t.isBooleanLiteral(node, {value: true})) return true;
  if (t.isNumericLiteral(node) && node.value !== 0) return true;
  return t.isUnaryExpression(node, {operator: '!'}) &&
      t.isUnaryExpression(node.argument, {operator: '!'}) &&
      t.isArrayExpression(node.argument.argument) &&
      node.argument.argument.elements.length === 0;
}

// The pieces of `'3|1|0|2'['split']('|')`, or null.
function orderOf(node) {
  if (!t.isCallExpression(node) || node.arguments.length !== 1 ||
      !t.isMemberExpression(node.callee) ||
      !t.isStringLiteral(node.callee.object) ||
      memberName(node.callee) !== 'split' ||
      !t.isStringLiteral(node.arguments[0])) {
    return null;
  }
  return node.callee.object.value.split(node.arguments[0].value);
}

// The switch of a dispatch loop (`{ switch (...) {...} break; }`), or null.
function dispatchSwitch(loop) {
  if (loop.isWhileStatement()) {
    if (!isAlwaysTrue(loop.node.test)) return null;
  } else if (loop.isForStatement()) {
    if (loop.node.init || loop.node.update || !isAlwaysTrue(loop.node.test)) {
      return null;
    }
  } else {
    return null;
  }
  const body = loop.get('body');
  if (!body.isBlockStatement() || body.node.body.length !== 2) return null;
  const [first, second] = body.get('body');
  if (!first.isSwitchStatement() || !second.isBreakStatement() ||
      second.node.label) {
    return null;
  }
  return first;
}

// The declarator of `name` among the declarations just before the loop, with
// the statement holding it, or null.
function declaredBefore(loop, name) {
  for (let back = 1; back <= 2; back += 1) {
    const statement = loop.getSibling(loop.key - back);
    if (!statement.isVariableDeclaration()) return null;
    for (const declarator of statement.get('declarations')) {
      if (t.isIdentifier(declarator.node.id, {name})) return declarator;
    }
  }
  return null;
}

function isInside(path, node) {
  for (let p = path; p; p = p.parentPath) {
    if (p.node === node) return true;
  }
  return false;
}

// Whether a statement of a case holds a `break` or `continue` that would leave
// it for the dispatch or beyond.
function leavesDispatch(statement) {
  if (statement.isBreakStatement() || statement.isContinueStatement()) return true;
  let leaves = false;
  statement.traverse({
    Function(inner) {
      inner.skip();
    },
    'BreakStatement|ContinueStatement'(jump) {
      for (let p = jump.parentPath; p; p = p.parentPath) {
        if (jump.node.label) {
          if (p.isLabeledStatement() && p.node.label.name === jump.node.label.name) return;
        } else if (p.isLoop() || (jump.isBreakStatement() && p.isSwitchStatement())) {
          return;
        }
        if (p.node === statement.node) break;
      }
      leaves = true;
      jump.stop();
    },
  });
  return leaves;
}

// The names declared with let, const, class or function at the top of the
// given statements.
function lexicalNames(statements) {
  const names = [];
  for (const statement of statements) {
    if ((t.isVariableDeclaration(statement) && statement.kind !== 'var') ||
        t.isClassDeclaration(statement) || t.isFunctionDeclaration(statement)) {
      names.push(...Object.keys(t.getBindingIdentifiers(statement)));
    }
  }
  return names;
}

// Whether any of `names` is named in the list around `loop` outside it.
function meetsNames(loop, names) {
  if (!names.length) return false;
  let meets = false;
  loop.parentPath.traverse({
    Identifier(inner) {
      if (!names.includes(inner.node.name)) return;
      if (isInside(inner, loop.node)) return;
      meets = true;
      inner.stop();
    },
  });
  return meets;
}

// The statements of the dispatch in their running order, or null when the
// loop is not one exactly.
function unflatten(loop) {
  const dispatch = dispatchSwitch(loop);
  if (!dispatch) return null;
  const discriminant = dispatch.node.discriminant;
  if (!t.isMemberExpression(discriminant) || !discriminant.computed ||
      !t.isIdentifier(discriminant.object) ||
      !t.isUpdateExpression(discriminant.property, {operator: '++', prefix: false}) ||
      !t.isIdentifier(discriminant.property.argument)) {
    return null;
  }
  const orderName = discriminant.object.name;
  const counterName = discriminant.property.argument.name;
  if (orderName === counterName) return null;
  const orderDeclarator = declaredBefore(loop, orderName);
  const counterDeclarator = declaredBefore(loop, counterName);
  if (!orderDeclarator || !counterDeclarator) return null;
  const order = orderOf(orderDeclarator.node.init);
  if (!order || !t.isNumericLiteral(counterDeclarator.node.init, {value: 0})) {
    return null;
  }
  // The order is read once, the counter changed once, both here only.
  const orderBinding = loop.scope.getBinding(orderName);
  const counterBinding = loop.scope.getBinding(counterName);
  if (!orderBinding || orderBinding.path.node !== orderDeclarator.node ||
      !counterBinding || counterBinding.path.node !== counterDeclarator.node ||
      orderBinding.constantViolations.length ||
      orderBinding.referencePaths.length !== 1 ||
      counterBinding.referencePaths.some((ref) => ref.node !== discriminant.property.argument) ||
      counterBinding.constantViolations.some((change) => change.node !== discriminant.property)) {
    return null;
  }
  if (new Set(order).size !== order.length) return null;

  const cases = new Map();
  for (const switchCase of dispatch.get('cases')) {
    const test = switchCase.node.test;
    if (!t.isStringLiteral(test) || cases.has(test.value)) return null;
    cases.set(test.value, switchCase);
  }
  const statements = [];
  for (const key of order) {
    const switchCase = cases.get(key);
    if (!switchCase) return null;
    const body = switchCase.get('consequent');
    const last = body[body.length - 1];
    if (!last) return null;
    const ends = last.isReturnStatement() || last.isThrowStatement();
    if (!ends && !(last.isContinueStatement() && !last.node.label)) return null;
    const kept = ends ? body : body.slice(0, -1);
    if (kept.some(leavesDispatch)) return null;
    statements.push(...kept.map((statement) => statement.node));
    if (ends) break;
  }
  if (!Array.isArray(loop.container) ||
      meetsNames(loop, lexicalNames(statements))) {
    return null;
  }
  return {statements, orderDeclarator, counterDeclarator};
}

export function unflattenSwitches(ast) {
  let changes = 0;
  freshScopes();
  traverse(ast, {
    'WhileStatement|ForStatement': {
      exit(path) {
        const found = unflatten(path);
        if (!found) return;
        const {statements, orderDeclarator, counterDeclarator} = found;
        path.replaceWithMultiple(statements);
        orderDeclarator.remove();
        counterDeclarator.remove();
        changes += 1;
      },
    },
  });
  if (changes) treeChanged();
  return changes;
}
