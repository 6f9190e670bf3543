// Object spread behind esbuild's __spreadValues and __spreadProps and
// Babel's _objectSpread2 (known by behaviour, see helper_functions.js),
// where the object they fill is a fresh literal:
//   V({x}, a)                        -> {x, ...a}
//   P(V({}, a), {b: 1, get c() {}})  -> {...a, b: 1, get c() {}}
//   D(V({}, a), G({b: 1}))           -> {...a, b: 1}  (esbuild's older pair,
//                                       Object.defineProperties and
//                                       Object.getOwnPropertyDescriptors)
//   S(S({}, a), {}, {b: 1})          -> {...a, b: 1}  (Babel: odd arguments
//                                       spread, even ones defined)
//   V({...a}, {b: f()})              -> {...a, b: f()}
//   V({...a}, {get c() {}})          -> {...a, ...{get c() {}}}
// Calls go from the innermost out, so a chain becomes one literal. What is
// evaluated, and when, stays as it was: each argument in its turn.
// A literal that is defined as it is keeps its own place in the result
// unless a `__proto__` key (which in a literal sets the prototype, and in
// the helpers' copy does nothing), `super` (whose home object would
// change) or a getter or setter whose key an earlier one may share (a
// literal joins a getter and a setter; a copied descriptor replaces both)
// says otherwise.
import { t } from './babel.js';

function staticKey(prop) {
  if (prop.computed) return null;
  if (t.isIdentifier(prop.key)) return prop.key.name;
  if (t.isStringLiteral(prop.key)) return prop.key.value;
  if (t.isNumericLiteral(prop.key)) return String(prop.key.value);
  return null;
}

function isAccessor(prop) {
  return t.isObjectMethod(prop) && prop.kind !== 'method';
}

function hasProtoKey(object) {
  return object.properties.some((p) => !t.isSpreadElement(p) && staticKey(p) === '__proto__' &&
      !p.computed);
}

function usesSuper(node) {
  let found = false;
  t.traverseFast(node, (n) => {
    if (t.isSuper(n)) found = true;
  });
  return found;
}

// Whether the literal's properties, copied as values, are the same when
// written into the result: plain data and spreads, no accessors.
function copiesAsWritten(object) {
  return !hasProtoKey(object) && !usesSuper(object) &&
      object.properties.every((p) => !isAccessor(p));
}

// Accessor keys of the literal so far: a later getter or setter that may
// share one would join it there, where the helper replaced it.
function accessorClash(props, added) {
  const keys = props.filter(isAccessor).map(staticKey);
  if (!keys.length) return false;
  return added.properties.some((p) => {
    if (!isAccessor(p)) return false;
    const key = staticKey(p);
    return key === null || keys.includes(null) || keys.includes(key);
  });
}

// What each argument after the first does: 'value' (spread) or 'define'
// (defined as it is), with the literal to define; null when the call is
// not one of the helpers.
function roles(path, helpers) {
  const node = path.node;
  const args = node.arguments;
  const is = (probe) => helpers.is(node.callee, path.scope, probe);
  if (args.length === 2) {
    if (is('spreadValues')) return [{role: 'value', node: args[1]}];
    if (is('spreadProps')) return [{role: 'define', node: args[1]}];
    const descriptors = args[1];
    if (t.isCallExpression(descriptors) && descriptors.arguments.length === 1 &&
        t.isObjectExpression(descriptors.arguments[0]) && is('defineProperties') &&
        helpers.is(descriptors.callee, path.scope, 'ownDescriptors')) {
      return [{role: 'define', node: descriptors.arguments[0]}];
    }
    return null;
  }
  if (!is('spreadValues') || !is('objectSpread2')) return null;
  return args.slice(1).map((arg, i) => ({role: i % 2 ? 'define' : 'value', node: arg}));
}

// Whether engines build the literal as the helpers built the object.
// V8 gets some literals wrong: after a leading spread it defines getters
// and setters after the plain properties that follow them (`{...a, get g()
// {}, x: 1}` has keys x, g) and puts a key given twice where it was given
// last (`{...a, y: 1, z: 2, y: 3}` has keys z, y); a computed key can keep
// an accessor that a later plain property of the same key replaces. Such
// literals are not written: a key is given once (or as one getter and one
// setter), and no accessor shares the literal with a computed key or,
// after a leading spread, is followed by a plain property.
function buildsInOrder(props) {
  const given = new Set();
  for (const p of props) {
    if (t.isSpreadElement(p) || p.computed) continue;
    const key = staticKey(p);
    if (key === null) return false;
    const kind = isAccessor(p) ? p.kind : 'plain';
    const clashes = kind === 'plain' ? ['plain', 'get', 'set'] : ['plain', kind];
    if (clashes.some((k) => given.has(k + ' ' + key))) return false;
    given.add(kind + ' ' + key);
  }
  if (!props.some(isAccessor)) return true;
  if (props.some((p) => !t.isSpreadElement(p) && p.computed)) return false;
  const plain = (p) => !t.isSpreadElement(p) && !isAccessor(p);
  return !(t.isSpreadElement(props[0]) &&
           props.some((p, i) => isAccessor(p) && props.slice(i + 1).some(plain)));
}

// Whether `node` has the shape of a helper's call that rewrite may take: a
// named function given an object literal to fill and what goes into it.
export function mayBeObjectSpread(node) {
  return t.isCallExpression(node) && t.isIdentifier(node.callee) && node.arguments.length >= 2 &&
      t.isObjectExpression(node.arguments[0]) &&
      !node.arguments.some((a) => t.isSpreadElement(a));
}

// The literal the call gives, with how many spreads it has that were
// helper calls, or null.
function rewrite(path, helpers) {
  const node = path.node;
  const args = node.arguments;
  if (!mayBeObjectSpread(node)) return null;
  const parts = roles(path, helpers);
  if (!parts) return null;
  const props = [...args[0].properties];
  let spreads = 0;
  for (const {role, node: arg} of parts) {
    if (role === 'define') {
      if (!t.isObjectExpression(arg) || hasProtoKey(arg) || usesSuper(arg) ||
          accessorClash(props, arg)) {
        return null;
      }
      props.push(...arg.properties);
    } else if (t.isObjectExpression(arg) && copiesAsWritten(arg)) {
      props.push(...arg.properties);
    } else {
      props.push(t.spreadElement(arg));
      spreads += 1;
    }
  }
  if (!buildsInOrder(props)) return null;
  return {object: t.objectExpression(props), spreads};
}

// The visitor that writes object spreads back; `counts.spreads` counts
// the spreads.
export function objectSpreadVisitor(helpers, counts) {
  return {
    CallExpression: {
      exit(path) {
        const done = rewrite(path, helpers);
        if (!done) return;
        path.replaceWith(done.object);
        counts.spreads += done.spreads;
      },
    },
  };
}
