// The helpers that transpilers put into their output (Babel's
// _classCallCheck, TypeScript's __awaiter, esbuild's __async...), known by
// what they do: a helper's code, with the helpers it calls, runs in the
// sandbox on a probe that checks the behaviour the syntax it stands for
// has. Names say nothing: minifiers rename helpers.
import { generate, t } from './babel.js';

function isInside(path, ancestor) {
  for (let p = path; p; p = p.parentPath) {
    if (p === ancestor) return true;
  }
  return false;
}

// The identifier a chain of dotted reads starts from (`Object` in
// `Object.prototype.hasOwnProperty`), or null.
export function dottedRoot(node) {
  if (!t.isMemberExpression(node) || node.computed) return null;
  let object = node.object;
  while (t.isMemberExpression(object) && !object.computed) object = object.object;
  return t.isIdentifier(object) ? object : null;
}

// A built-in read from the global object: `Object.defineProperty`,
// `Object.prototype.hasOwnProperty`.
function builtIn(node, scope) {
  const root = dottedRoot(node);
  return root !== null && !scope.getBinding(root.name);
}

// `(this && this.NAME) || function () {...}`.
export function guardedFunction(init) {
  if (!t.isLogicalExpression(init, {operator: '||'}) || !t.isFunction(init.right)) return false;
  const left = init.left;
  return t.isLogicalExpression(left, {operator: '&&'}) && t.isThisExpression(left.left) &&
      t.isMemberExpression(left.right) && t.isThisExpression(left.right.object) &&
      !left.right.computed;
}

// The code that declares `binding`'s function and every function or
// alias of a built-in (`var d = Object.defineProperty`) it reads from
// outside, or null when it reads anything else or something changes it.
function helperSource(binding) {
  const parts = [];
  const seen = new Set();
  const visit = (b) => {
    if (seen.has(b)) return true;
    seen.add(b);
    const path = b.path;
    let holder;
    if (path.isFunctionDeclaration()) {
      holder = path;
    } else if (path.isVariableDeclarator() && t.isIdentifier(path.node.id) &&
               guardedFunction(path.node.init)) {
      // TypeScript's `var __x = (this && this.__x) || function () {...}`:
      // the function, where nothing else has put one of that name on the
      // global object first (tslib, that has the same helpers, does).
      holder = path.get('init.right');
    } else if (path.isVariableDeclarator() && path.node.init &&
               t.isIdentifier(path.node.id) &&
               (t.isFunction(path.node.init) || builtIn(path.node.init, path.scope))) {
      holder = path.get('init');
    } else {
      return false;
    }
    const node = holder.node;
    if (node.end - node.start > LONGEST_HELPER) return false;
    // A helper may replace itself (Babel's _typeof does); nothing else may.
    if (b.constantViolations.some((v) => !isInside(v, holder))) return false;
    let ok = true;
    holder.traverse({
      ReferencedIdentifier(p) {
        const outer = p.scope.getBinding(p.node.name);
        if (!outer || isInside(outer.path, holder)) return;
        if (!visit(outer)) {
          ok = false;
          p.stop();
        }
      },
    });
    if (!ok) return false;
    parts.push(path.isFunctionDeclaration()
      ? generate(path.node, true)
      : 'var ' + path.node.id.name + ' = ' + generate(holder.node, true) + ';');
    return true;
  };
  return visit(binding) ? {code: parts.join('\n'), bindings: seen} : null;
}

// Probes: each is a function of the helper that gives true when it
// behaves as the syntax it stands for.
export const PROBES = {
  // `_classCallCheck(this, C)`: what a class constructor does when called.
  classCallCheck: `function (f) {
    function C() {}
    if (f(new C(), C) !== undefined) return false;
    f(Object.create(C.prototype), C);
    try { f({}, C); } catch (e) { return e instanceof TypeError; }
    return false;
  }`,
  // `_createClass(C, methods, statics)`: defines members as a class body
  // does and leaves the prototype read-only.
  createClass: `function (f) {
    function C() {}
    var m = function () {}, g = function () {}, s = function () {};
    var sym = Symbol('k');
    if (f(C, [{key: 'm', value: m}, {key: 'g', get: g}, {key: sym, value: s},
              {key: 1, value: m}],
          [{key: 's', value: s}]) !== C) return false;
    var d = Object.getOwnPropertyDescriptor(C.prototype, 'm');
    var e = Object.getOwnPropertyDescriptor(C.prototype, 'g');
    var k = Object.getOwnPropertyDescriptor(C, 's');
    var p = Object.getOwnPropertyDescriptor(C, 'prototype');
    function D() {}
    return d.value === m && !d.enumerable && d.configurable && d.writable &&
        e.get === g && e.set === undefined && !e.enumerable && e.configurable &&
        k.value === s && !k.enumerable && k.configurable && k.writable &&
        C.prototype[sym] === s && C.prototype['1'] === m && !p.writable &&
        f(D) === D && !Object.getOwnPropertyDescriptor(D, 'prototype').writable;
  }`,
  // `_toConsumableArray(x)`: what `[...x]` gives, or throws.
  toArray: `function (f) {
    function same(a, b) {
      if (!Array.isArray(a) || a.length !== b.length) return false;
      for (var i = 0; i < b.length; i++) {
        if (!(i in a) || a[i] !== b[i]) return false;
      }
      return true;
    }
    function throwsType(x) {
      try { f(x); } catch (e) { return e instanceof TypeError; }
      return false;
    }
    var holes = [1, , 3];
    var it = {};
    it[Symbol.iterator] = function () {
      var n = 0;
      return {next: function () { n++; return {done: n > 2, value: n}; }};
    };
    return f(holes) !== holes && same(f(holes), [1, undefined, 3]) &&
        same(f('a\\ud83d\\ude00'), ['a', '\\ud83d\\ude00']) &&
        same(f(new Set([4, 5])), [4, 5]) && same(f(it), [1, 2]) &&
        same((function () { return f(arguments); })(6, 7), [6, 7]) &&
        throwsType(5) && throwsType(null) && throwsType({length: 1});
  }`,
  // TypeScript's `__spreadArray(to, from, pack)` on arrays: a new array,
  // `to`'s elements then `from`'s, the holes of `from` kept unless `pack`
  // (or only two arguments) makes them undefined; `to`'s holes are kept.
  spreadArray: `function (f) {
    function shape(a) {
      if (!Array.isArray(a)) return '';
      var s = [];
      for (var i = 0; i < a.length; i++) s.push(i in a ? String(a[i]) : '_');
      return a.length + ':' + s.join();
    }
    var to = [0, , 1], from = [2, , 3];
    var kept = f(to, from, false), packed = f(to, from, true);
    var args = (function () { return f([9], arguments, true); })(4, 5);
    return kept !== to && packed !== from && shape(to) === '3:0,_,1' &&
        shape(from) === '3:2,_,3' && shape(kept) === '6:0,_,1,2,_,3' &&
        shape(packed) === '6:0,_,1,2,undefined,3' && shape(f([], from)) === '3:2,undefined,3' &&
        shape(args) === '3:9,4,5' && shape(f([], [], false)) === '0:';
  }`,
  // TypeScript's `__spread(a, b, ...)` and `__spreadArrays(a, b, ...)` on
  // arrays: a new array of their elements, holes made undefined.
  concatArrays: `function (f) {
    var a = [1, , 3], b = [4];
    var r = f(a, b, [], (function () { return arguments; })(5, 6));
    var s = [];
    for (var i = 0; i < r.length; i++) s.push(i in r ? String(r[i]) : '_');
    return Array.isArray(r) && r !== a && f(a) !== a && f(a).length === 3 &&
        s.join() === '1,undefined,3,4,5,6' && a.length === 3 && !(1 in a);
  }`,
  // TypeScript's `__read(x)` (with --downlevelIteration): a new array of
  // what iterating x gives.
  read: `function (f) {
    var a = [1, , 3], r = f(a);
    var it = {};
    it[Symbol.iterator] = function () {
      var n = 0;
      return {next: function () { n++; return {done: n > 2, value: n}; }};
    };
    var s = f(it);
    return Array.isArray(r) && r !== a && r.length === 3 && 1 in r && r[1] === undefined &&
        r[2] === 3 && Array.isArray(s) && s.length === 2 && s[1] === 2 &&
        f(new Set([4])).length === 1;
  }`,
  // esbuild's `__spreadValues(target, source)` and Babel's
  // `_objectSpread2(target, source)`: what `{...target-so-far, ...source}`
  // adds: own enumerable keys and symbols of the source, read once as
  // values (getters run), made plain data properties of the target without
  // running its setters; nothing for null, undefined and numbers.
  spreadValues: `function (f) {
    var reads = 0, sets = 0, s = Symbol('s'), h = Symbol('h');
    var src = Object.create({inherited: 1});
    Object.defineProperty(src, 'g', {enumerable: true, configurable: true,
      get: function () { reads++; return 2; }});
    Object.defineProperty(src, 'hidden', {value: 3});
    Object.defineProperty(src, h, {value: 4});
    src.b = 5;
    src[s] = 6;
    var target = {z: 0, get b() { return 0; }, set b(v) { sets++; }};
    var r = f(target, src);
    var g = Object.getOwnPropertyDescriptor(r, 'g');
    var b = Object.getOwnPropertyDescriptor(r, 'b');
    var proto = {set c(v) { sets++; }};
    var under = f(Object.create(proto), {c: 7});
    var json = f({}, JSON.parse('{"__proto__": 8}'));
    return r === target && reads === 1 && sets === 0 && g.value === 2 &&
        g.enumerable && g.writable && g.configurable && b.value === 5 &&
        b.enumerable && b.writable && b.configurable && r[s] === 6 &&
        !(h in r) && !('hidden' in r) && !r.hasOwnProperty('inherited') &&
        Object.keys(r).join() === 'z,b,g' && under.hasOwnProperty('c') &&
        under.c === 7 && Object.getOwnPropertyDescriptor(json, '__proto__').value === 8 &&
        Object.getPrototypeOf(json) === Object.prototype &&
        Object.keys(f({}, null)).length === 0 && Object.keys(f({}, undefined)).length === 0 &&
        Object.keys(f({}, 5)).length === 0 && Object.keys(f({}, 'ab')).join() === '0,1' &&
        Object.keys(f({a: 1, b: 2}, {c: 3, a: 4})).join() === 'a,b,c';
  }`,
  // esbuild's `__spreadProps(target, source)`: the source's own properties
  // defined on the target as they are (getters stay getters).
  spreadProps: `function (f) {
    return propsProbe(function (target, source) { return f(target, source); });
  }`,
  // esbuild's older pair: `__spreadProps` as Object.defineProperties, with
  // the descriptors from `__getOwnPropDescs`.
  defineProperties: `function (f) {
    return propsProbe(function (target, source) {
      return f(target, Object.getOwnPropertyDescriptors(source));
    });
  }`,
  ownDescriptors: `function (f) {
    return propsProbe(function (target, source) {
      return Object.defineProperties(target, f(source));
    });
  }`,
  // Babel's `_objectSpread2(target, a, b, c, ...)`: odd arguments spread as
  // values, even ones defined as they are.
  objectSpread2: `function (f) {
    var reads = 0, get = function () { reads++; return 1; };
    var byValue = {}, byDescriptor = {};
    Object.defineProperty(byValue, 'v', {enumerable: true, get: get});
    Object.defineProperty(byDescriptor, 'd', {enumerable: true, configurable: true, get: get});
    var r = f({}, byValue, byDescriptor, byValue, null, undefined);
    var v = Object.getOwnPropertyDescriptor(r, 'v');
    var d = Object.getOwnPropertyDescriptor(r, 'd');
    return reads === 2 && v.value === 1 && d.get === get && d.enumerable &&
        Object.keys(r).join() === 'v,d';
  }`,
  // The helpers that run a generator as an async function body: Babel's
  // _asyncToGenerator(gen), esbuild's __async(this, args, gen), and
  // TypeScript's __awaiter(this, args, undefined, gen). `call` puts the
  // helper to work on a generator with `this` and arguments; the body runs
  // at once, up to its first await, and what it throws rejects the promise.
  asyncToGenerator: 'function (f) { return asyncProbe(function (self, args, gen) { return f(gen).apply(self, args); }); }',
  asyncThisArgs: 'function (f) { return asyncProbe(function (self, args, gen) { return f(self, args, gen); }); }',
  awaiter: 'function (f) { return asyncProbe(function (self, args, gen) { return f(self, args, undefined, gen); }); }',
};

const ASYNC_PROBE = `function asyncProbe(call) {
  var seen = null, self = {};
  var p = call(self, [1, 2], function* (a, b) {
    seen = [this, a, b, arguments.length];
    return 3;
  });
  if (!(p instanceof Promise) || !seen || seen[0] !== self || seen[1] !== 1 ||
      seen[2] !== 2 || seen[3] !== 2) return false;
  var q = call(self, [], function* () { throw new Error('x'); });
  return q instanceof Promise && q !== p;
}`;

// `define(target, source)` defines the source's own properties on the
// target as they are and gives the target.
const PROPS_PROBE = `function propsProbe(define) {
  var reads = 0, sets = 0, s = Symbol('s');
  var get = function () { reads++; return 1; };
  var src = {a: 1};
  Object.defineProperty(src, 'g', {get: get, enumerable: true, configurable: true});
  src[s] = 2;
  var target = {set a(v) { sets++; }, z: 0};
  var r = define(target, src);
  var g = Object.getOwnPropertyDescriptor(r, 'g');
  var a = Object.getOwnPropertyDescriptor(r, 'a');
  return r === target && reads === 0 && sets === 0 && g.get === get && g.enumerable &&
      a.value === 1 && a.writable && a.enumerable && a.configurable && r[s] === 2 &&
      Object.keys(r).join() === 'a,z,g';
}`;

// What a helper's code must mention before its probe is worth a run, and
// how long it may be.
const MENTIONS = {
  classCallCheck: /instanceof[^]*TypeError|TypeError[^]*instanceof/,
  createClass: /defineProperty/,
  toArray: /iterator/,
  spreadArray: /concat/,
  concatArrays: /arguments/,
  read: /iterator/,
  spreadValues: /getOwnPropertySymbols/,
  spreadProps: /defineProperties|getOwnPropertyDescriptor/,
  defineProperties: /defineProperties/,
  ownDescriptors: /getOwnPropertyDescriptor/,
  objectSpread2: /getOwnPropertyDescriptor/,
  asyncToGenerator: /Promise[^]*throw|throw[^]*Promise/,
  asyncThisArgs: /Promise[^]*throw|throw[^]*Promise/,
  awaiter: /Promise[^]*throw|throw[^]*Promise/,
};
export const LONGEST_HELPER = 16384;

// Whether `text` names what a helper that passes `probe` must name.
export function mentionedBy(text, probe) {
  return MENTIONS[probe].test(text);
}

// Whether `code`, a helper called `name` with what it calls, passes
// `probe` in the sandbox.
export function helperPasses(sandbox, code, name, probe) {
  if (code.length > LONGEST_HELPER || !mentionedBy(code, probe)) return false;
  try {
    return sandbox(code + '\n;' + ASYNC_PROBE + '\n;' + PROPS_PROBE + '\n;(' + PROBES[probe] +
                   ')(' + name + ') === true') === true;
  } catch (e) {
    return false;
  }
}

// Keeps what each helper is known to be, by binding.
export class Helpers {
  constructor(sandbox) {
    this.sandbox = sandbox;
    this.known = new Map();
  }

  // Whether the callee of a call is a helper that passes `probe` (a key of
  // PROBES).
  is(callee, scope, probe) {
    if (!t.isIdentifier(callee)) return false;
    const binding = scope.getBinding(callee.name);
    if (!binding) return false;
    let verdicts = this.known.get(binding);
    if (!verdicts) {
      verdicts = {helper: helperSource(binding)};
      this.known.set(binding, verdicts);
    }
    if (!(probe in verdicts)) {
      const helper = verdicts.helper;
      verdicts[probe] = helper !== null && helperPasses(this.sandbox, helper.code, callee.name, probe);
    }
    return verdicts[probe];
  }

  // Rewritten call sites leave helpers, and what they call, that nothing
  // reads any more: they go.
  removeUnused() {
    const candidates = new Map();
    for (const verdicts of this.known.values()) {
      if (!verdicts.helper || !Object.values(verdicts).includes(true)) continue;
      for (const b of verdicts.helper.bindings) {
        candidates.set(b.identifier.name + '@' + b.scope.uid, b.scope);
      }
    }
    let removed = true;
    while (removed && candidates.size) {
      removed = false;
      for (const scope of new Set(candidates.values())) scope.crawl();
      for (const [key, scope] of candidates) {
        const name = key.slice(0, key.lastIndexOf('@'));
        const b = scope.getBinding(name);
        // Uses inside the helper itself (a helper that replaces itself) keep
        // nothing alive.
        if (!b || b.referencePaths.some((r) => !isInside(r, b.path))) continue;
        if (b.path.isVariableDeclarator() || b.path.isFunctionDeclaration()) {
          b.path.remove();
          candidates.delete(key);
          removed = true;
        }
      }
    }
  }
}
