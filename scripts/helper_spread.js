// Spread syntax behind Babel's _toConsumableArray (or any helper that
// behaves as it does, see helper_functions.js):
//   f(x)                           -> [...x]
//   [a].concat(f(x), [b], f(y))    -> [a, ...x, b, ...y]
//   g.apply(undefined, f(x))       -> g(...x)
//   o.g.apply(o, f(x))             -> o.g(...x)      (o a plain name)
import { t } from './babel.js';

function isUndefined(node) {
  return t.isIdentifier(node, {name: 'undefined'}) ||
      (t.isUnaryExpression(node, {operator: 'void'}) &&
       t.isNumericLiteral(node.argument));
}

// `g.apply(undefined, list)` or `o.g.apply(o, list)` (o a plain name) as
// the call `g(...args)` or `o.g(...args)`, or null for other shapes.
export function appliedCall(node, args) {
  const callee = node.callee;
  if (!t.isMemberExpression(callee) || callee.computed ||
      !t.isIdentifier(callee.property, {name: 'apply'}) || node.arguments.length !== 2) {
    return null;
  }
  const target = callee.object;
  const self = node.arguments[0];
  if (t.isIdentifier(target) && isUndefined(self)) return t.callExpression(target, args);
  if (t.isMemberExpression(target) && t.isIdentifier(target.object) &&
      t.isIdentifier(self, {name: target.object.name})) {
    return t.callExpression(target, args);
  }
  return null;
}

function denseArray(node) {
  return t.isArrayExpression(node) && node.elements.every((e) => e !== null);
}

// The visitor that writes the spreads back; `counts.spreads` counts them.
export function spreadVisitor(helpers, counts) {
  const spreadOf = (path) => {
    const node = path.node;
    if (!t.isCallExpression(node) || node.arguments.length !== 1 ||
        t.isSpreadElement(node.arguments[0]) ||
        !helpers.is(node.callee, path.scope, 'toArray')) {
      return null;
    }
    return t.spreadElement(node.arguments[0]);
  };
  return {
    CallExpression: {
      // Outer calls first: the helper's call is part of their shape.
      enter(path) {
        const node = path.node;
        const callee = node.callee;
        if (!t.isMemberExpression(callee) || callee.computed) {
          const spread = spreadOf(path);
          if (spread) {
            path.replaceWith(t.arrayExpression([spread]));
            counts.spreads += 1;
          }
          return;
        }
        const method = callee.property.name;
        if (method === 'concat' && denseArray(callee.object) &&
            node.arguments.length > 0) {
          const elements = [...callee.object.elements];
          let spreadsHere = 0;
          for (const arg of path.get('arguments')) {
            const spread = spreadOf(arg);
            if (spread) {
              elements.push(spread);
              spreadsHere += 1;
            } else if (denseArray(arg.node)) {
              elements.push(...arg.node.elements);
            } else {
              return;
            }
          }
          if (!spreadsHere) return;
          path.replaceWith(t.arrayExpression(elements));
          counts.spreads += spreadsHere;
          return;
        }
        if (method !== 'apply' || node.arguments.length !== 2) return;
        const spread = spreadOf(path.get('arguments.1'));
        const call = spread && appliedCall(node, [spread]);
        if (!call) return;
        path.replaceWith(call);
        counts.spreads += 1;
      },
    },
  };
}
