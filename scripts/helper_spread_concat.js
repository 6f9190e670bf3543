// Array spread behind TypeScript's __spreadArray, __spread and
// __spreadArrays (known by behaviour, see helper_functions.js), where
// what is spread is known to be an array:
//   S(S([], xs, true), [b], false)   -> [...xs, b]
//   S([a], [b, , c], false)          -> [a, b, , c]     (holes kept)
//   S([a], [b, , c], true)           -> [a, b, void 0, c]
//   R(xs, [1]) / A(xs, [1])          -> [...xs, 1]
//   S([], I(xs), false)              -> [...xs]         (I is __read)
//   f.apply(void 0, S([a], xs, false)) -> f(a, ...xs)
//   new (C.bind.apply(C, S([void 0], xs, false)))() -> new C(...xs)
// xs is an array literal, `arguments`, or a name given an array literal
// and never another value. Anything else stays: the helpers read other
// values by index where spread syntax iterates them (a Set gives nothing
// to __spreadArray, a string throws), and __spreadArray without `pack`
// keeps holes that `[...xs]` turns into undefined (a call reads them as
// undefined either way).
import { t } from './babel.js';
import { appliedCall } from './helper_spread.js';

function voidZero() {
  return t.unaryExpression('void', t.numericLiteral(0));
}

function isUndefined(node) {
  return t.isIdentifier(node, {name: 'undefined'}) ||
      (t.isUnaryExpression(node, {operator: 'void'}) && t.isNumericLiteral(node.argument));
}

// Whether `node` is an array whatever runs before it: `arguments` of a
// function, or a name only ever given an array literal.
function knownArray(node, scope) {
  if (!t.isIdentifier(node)) return false;
  const binding = scope.getBinding(node.name);
  if (node.name === 'arguments' && !binding) {
    for (let s = scope; s; s = s.parent) {
      if (s.path.isFunction() && !s.path.isArrowFunctionExpression()) return true;
    }
    return false;
  }
  return !!binding && binding.constant && binding.path.isVariableDeclarator() &&
      t.isIdentifier(binding.path.node.id) && t.isArrayExpression(binding.path.node.init);
}

function isPack(args) {
  if (args.length === 2) return true;
  return t.isBooleanLiteral(args[2]) ? args[2].value : null;
}

// Whether `node` has the shape of a helper's call that flatten may take:
// a named function given a `to` array (or call) and a list, or given only
// arrays, names and calls of one argument (__read(xs)).
export function mayBeConcatSpread(node) {
  if (!t.isCallExpression(node) || !t.isIdentifier(node.callee) || !node.arguments.length) {
    return false;
  }
  const args = node.arguments;
  if (args.some((a) => t.isSpreadElement(a))) return false;
  if (args.length <= 3 && (t.isArrayExpression(args[0]) || t.isCallExpression(args[0])) &&
      (args.length === 2 || t.isBooleanLiteral(args[2]))) {
    return true;
  }
  return args.every((a) => t.isArrayExpression(a) || t.isIdentifier(a) ||
      (t.isCallExpression(a) && t.isIdentifier(a.callee) && a.arguments.length === 1));
}

// The elements of the array a helper's call gives, with how many spreads
// of known arrays they hold, or null. In a call (`inCall`) holes read as
// undefined and are written so; in an array they stay where the helper
// keeps them.
function flatten(node, scope, helpers, inCall) {
  if (!mayBeConcatSpread(node)) return null;
  const args = node.arguments;
  const elements = [];
  let spreads = 0;
  // One array's elements; `keepHoles` where the helper keeps them.
  const add = (from, keepHoles) => {
    // __read(xs): what iterating xs gives, no holes.
    if (t.isCallExpression(from) && t.isIdentifier(from.callee) && from.arguments.length === 1 &&
        (t.isArrayExpression(from.arguments[0]) || knownArray(from.arguments[0], scope)) &&
        helpers.is(from.callee, scope, 'read')) {
      return add(from.arguments[0], false);
    }
    if (t.isArrayExpression(from)) {
      for (const e of from.elements) elements.push(e || (keepHoles && !inCall ? null : voidZero()));
      return true;
    }
    if ((keepHoles && !inCall) || !knownArray(from, scope)) return false;
    elements.push(t.spreadElement(from));
    spreads += 1;
    return true;
  };
  const pack = args.length <= 3 ? isPack(args) : null;
  if (pack !== null && (t.isArrayExpression(args[0]) || t.isCallExpression(args[0])) &&
      helpers.is(node.callee, scope, 'spreadArray')) {
    if (t.isCallExpression(args[0])) {
      const inner = flatten(args[0], scope, helpers, inCall);
      if (!inner) return null;
      elements.push(...inner.elements);
      spreads += inner.spreads;
    } else {
      // concat keeps the holes of `to`.
      for (const e of args[0].elements) elements.push(e || (inCall ? voidZero() : null));
    }
    return add(args[1], !pack) ? {elements, spreads} : null;
  }
  if (!helpers.is(node.callee, scope, 'concatArrays')) return null;
  for (const arg of args) {
    if (!add(arg, false)) return null;
  }
  return {elements, spreads};
}

// The visitor that writes the spreads back; `counts.spreads` counts them.
export function concatSpreadVisitor(helpers, counts) {
  // Arrays this pass wrote: a call given one as its arguments list can
  // take them as its own.
  const made = new WeakSet();
  return {
    CallExpression: {
      exit(path) {
        const node = path.node;
        if (t.isIdentifier(node.callee)) {
          const done = flatten(node, path.scope, helpers, false);
          if (!done) return;
          const array = t.arrayExpression(done.elements);
          made.add(array);
          path.replaceWith(array);
          counts.spreads += done.spreads;
          return;
        }
        if (node.arguments.length !== 2) return;
        const list = node.arguments[1];
        let args;
        let spreads = 0;
        if (made.has(list)) {
          args = list.elements.map((e) => e || voidZero());
        } else {
          const done = flatten(list, path.scope, helpers, true);
          if (!done) return;
          args = done.elements;
          spreads = done.spreads;
        }
        const call = appliedCall(node, args);
        if (!call) return;
        made.add(call);
        path.replaceWith(call);
        counts.spreads += spreads;
      },
    },
    // `new (C.bind.apply(C, S([void 0], xs, false)))()`, once the call is
    // `C.bind(void 0, ...xs)`: a bound function constructs its target with
    // the bound arguments first.
    NewExpression: {
      exit(path) {
        const node = path.node;
        const bound = node.callee;
        if (node.arguments.length || !made.has(bound) || !t.isMemberExpression(bound.callee) ||
            bound.callee.computed || !t.isIdentifier(bound.callee.property, {name: 'bind'}) ||
            !t.isIdentifier(bound.callee.object) || !bound.arguments.length ||
            !isUndefined(bound.arguments[0])) {
          return;
        }
        path.replaceWith(t.newExpression(bound.callee.object, bound.arguments.slice(1)));
      },
    },
  };
}
