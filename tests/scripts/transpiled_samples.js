// Programs as transpilers leave them, for 还原's tests: `node
// transpiled_samples.js KIND` writes one. Each prints what it computes, so
// that a program and its readable form can be run and compared.
//   babel         Babel's own helpers (@babel/core puts them in) for a
//                 class, an async function and spreads, in strict code
//   babel-terser  the same, minified by terser with every name changed
//   babel-sloppy  Babel's class in code that is not strict: it stays
//   esbuild       async functions, methods and arrows that esbuild
//                 lowers to generators (--target=es2016)
//   awaiter       the shape TypeScript gives async functions for ES2015,
//                 with a helper of our own that behaves as TypeScript's
//   decoys        functions named like the helpers that do something else
//   esbuild-objects         object spread that esbuild lowers to
//                           __spreadValues and __spreadProps
//                           (--target=es2017), with calls of its helpers in
//                           other shapes, some that must stay
//   esbuild-objects-terser  the same, minified by terser
//   babel-objects           Babel's _objectSpread2 (@babel/core puts it in)
//                           in the shapes its object spread transform gives
//   typescript              TypeScript's array spread helpers for ES5, as
//                           tslib (npm) has them, in the shapes tsc gives
//                           its calls, some that must stay
//   typescript-terser       the same, minified by terser
'use strict';
const path = require('path');
const modules = path.join(__dirname, '../../node_modules');
const babel = require(path.join(modules, '@babel/core'));
const esbuild = require(path.join(modules, 'esbuild'));
const terser = require(path.join(modules, 'terser'));

// Babel's output for classes, async functions and spreads, written by hand
// in the shape its transforms give, with HELPER_name calls where Babel puts
// its helpers.
const BABEL_SHAPES = `
var Point = /*#__PURE__*/function () {
  function Point(x, y) { HELPER_classCallCheck(this, Point); this.x = x; this.y = y; }
  HELPER_createClass(Point, [
    { key: "norm", value: function norm() { return Math.hypot(this.x, this.y); } },
    { key: "sum", get: function get() { return this.x + this.y; },
      set: function set(v) { this.x = v - this.y; } },
    { key: Symbol.iterator, value: function* value() { yield this.x; yield this.y; } },
    { key: "to string", value: function value() { return this.x + "," + this.y; } }
  ], [{ key: "origin", value: function origin() { return new Point(0, 0); } }]);
  return Point;
}();
var Empty = /*#__PURE__*/HELPER_createClass(function Empty() { HELPER_classCallCheck(this, Empty); });
function total(_x, _x2) { return _total.apply(this, arguments); }
function _total() {
  _total = HELPER_asyncToGenerator(function* (a, b) {
    var x = yield a;
    var y = yield Promise.resolve(b);
    if (x > 100) throw new RangeError("too big");
    return x + y + arguments.length;
  });
  return _total.apply(this, arguments);
}
var all = [1].concat(HELPER_toConsumableArray(new Set([2, 3])), [4]);
var p = new Point(3, 4);
p.sum = 10;
console.log(Math.max.apply(void 0, HELPER_toConsumableArray(all)),
  HELPER_toConsumableArray("ab"), p.norm(), p.sum, p.x, HELPER_toConsumableArray(p),
  p["to string"](), Point.origin().norm(), Object.keys(Point.prototype).length,
  typeof Empty, total.length, Object.getOwnPropertyDescriptor(Point, "prototype").writable);
try { Point(1, 2); } catch (e) { console.log(e instanceof TypeError); }
try { HELPER_toConsumableArray(5); } catch (e) { console.log(e instanceof TypeError); }
HELPER_asyncToGenerator(function* () {
  console.log(yield total(1, 2));
  try { yield total(1000, 1); } catch (e) { console.log(e.name); }
})();
`;

function withBabelHelpers(code) {
  const plugin = () => ({
    visitor: {
      CallExpression(p) {
        const callee = p.node.callee;
        if (callee.type === 'Identifier' && callee.name.startsWith('HELPER_')) {
          p.node.callee = this.addHelper(callee.name.slice('HELPER_'.length));
        }
      },
    },
  });
  return babel.transformSync(code, {
    babelrc: false, configFile: false, compact: false, plugins: [plugin],
  }).code;
}

const ASYNC_SOURCE = `
const later = (v) => new Promise((resolve) => setTimeout(() => resolve(v), 1));
async function sum(a, b) { const x = await later(a); return x + (await b) + arguments.length; }
const counter = { base: 10, async add(v) { return this.base + await later(v); } };
class Box {
  constructor(v) { this.v = v; }
  async get() { await null; return this.v; }
}
const twice = async (n) => (await sum(n, n)) * 2;
async function fails() { await later(1); throw new Error("no"); }
(async () => {
  console.log(await sum(1, 2), await counter.add(5), await new Box(7).get(),
    await twice(3), sum.length, counter.add.length);
  try { await fails(); } catch (e) { console.log(e.message); }
})();
`;

// The helper is ours; the calls have the shape TypeScript gives them.
const AWAITER = `"use strict";
var run = function (self, args, P, body) {
  return new (P || (P = Promise))(function (resolve, reject) {
    var gen = body.apply(self, args || []);
    function go(method, value) {
      var r;
      try { r = gen[method](value); } catch (e) { reject(e); return; }
      if (r.done) resolve(r.value);
      else P.resolve(r.value).then(function (v) { go("next", v); }, function (e) { go("throw", e); });
    }
    go("next", undefined);
  });
};
function area(w, h) {
  return run(this, void 0, void 0, function* () {
    const side = yield Promise.resolve(w);
    return side * h;
  });
}
class Shop {
  constructor() { this.items = 3; }
  count() {
    return run(this, arguments, void 0, function* () {
      yield null;
      return this.items + arguments.length;
    });
  }
}
area(3, 4).then((v) => console.log(v, area.length));
new Shop().count(1, 2).then((v) => console.log(v));
`;

// Named as helpers are, doing other things: names say nothing.
const DECOYS = `"use strict";
function _classCallCheck(a, b) { return a; }
function _createClass(C, list) { C.list = list; return C; }
function _toConsumableArray(x) { return x; }
function _asyncToGenerator(g) { return function () { return g().next().value; }; }
var Thing = function () {
  function Thing() { _classCallCheck(this, Thing); }
  _createClass(Thing, [{ key: "m", value: function m() { return 1; } }]);
  return Thing;
}();
var same = [7, 8];
console.log(_toConsumableArray(same) === same, Thing.list.length, Thing.prototype.m,
  _asyncToGenerator(function* () { yield 5; })());
function _objectSpread(t, s) {
  Object.keys(s).concat(Object.getOwnPropertySymbols(s)).forEach(function (k) { t[k] = s[k]; });
  return t;
}
var __spreadArray = function (to, from, pack) { return to.concat(from); };
var holes = [1, , 3];
var copy = _objectSpread({ a: 1, set b(v) { this.a = v; } }, { b: 2 });
console.log(copy.a, Object.keys(copy).join(), 1 in __spreadArray([], holes, true),
  Array.prototype.slice.call(holes).length);
`;

// What a program's objects are made of: each own key with how it is held,
// and the prototype.
const DESCRIBE = `
function describe(o) {
  var parts = Reflect.ownKeys(o).map(function (k) {
    var d = Object.getOwnPropertyDescriptor(o, k);
    return String(k) + (d.get || d.set ? "(" + (d.get ? "g" : "") + (d.set ? "s" : "") + ")" :
        "=" + (typeof d.value === "function" ? "function" : String(d.value))) +
        (d.enumerable ? "" : "!");
  });
  var proto = Object.getPrototypeOf(o);
  return parts.join(" ") + (proto === Object.prototype ? "" : proto === null ? " ^null" : " ^other");
}
`;

const OBJECT_SOURCE = DESCRIBE + `
const base = { x: 1, y: 2 };
const extra = { y: 3, [Symbol.for("s")]: 4, 7: "seven" };
Object.defineProperty(extra, "hidden", { value: 5 });
let reads = 0;
const lazy = { get z() { reads++; return 6; } };
const merged = { ...base, w: 0, ...extra };
const withGetter = { ...base, get sum() { return this.x + this.y; }, set sum(v) { this.x = v; } };
const first = { y: 9, ...base };
const copied = { ...lazy, ...{ get again() { return reads; } } };
const order = [];
const log = (v) => (order.push(typeof v), v);
const evaluated = { ...log(base), k: log(7), ...log(lazy), ...null, ..."ab" };
const noProto = { ...base, __proto__: null };
const late = { ...base, get g() { return 1; }, x: 0 };
const twice = { ...base, w: 1, z: 2, w: 3 };
withGetter.sum = 5;
console.log(describe(merged), "|", describe(withGetter), withGetter.sum, "|", describe(first),
  "|", describe(copied), reads, "|", describe(evaluated), order.join(), "|", describe(noProto),
  "|", describe(late), "|", describe(twice));
`;

// Calls of esbuild's helpers written by hand: shapes other versions of
// esbuild give (a plain literal spread as values; Object.defineProperties
// and Object.getOwnPropertyDescriptors called as they are), then calls that
// are no object spread, or not exactly one, and stay as they are.
const MORE_OBJECT_CALLS = `
const plain = __spreadValues(__spreadValues({}, base), { b: 1, m() { return this.b; } });
const older = __defProps(__spreadValues({}, lazy), __getOwnPropDescs({ b: 1, get g() { return reads; } }));
console.log(describe(plain), plain.m(), "|", describe(older), older.g, reads);
const target = { t: 0 };
const filled = __spreadValues(target, base);
const both = __spreadProps({ get c() { return 1; }, set c(v) { this.t = v; } }, { get c() { return 2; } });
const given = __spreadProps(__spreadValues({}, base), Object.create(null, { d: { value: 1, enumerable: true } }));
try { both.c = 3; } catch (e) { console.log(e.name); }
console.log(filled === target, describe(target), describe(both), both.c, both.t, describe(given));
`;

// Babel's output for object spread, written by hand in the shape its
// transform gives: odd arguments spread, even ones defined.
const BABEL_OBJECT_SHAPES = DESCRIBE + `
var base = { x: 1, y: 2 };
var extra = { y: 3 };
var reads = 0;
var lazy = { get z() { reads++; return 6; } };
var merged = HELPER_objectSpread2(HELPER_objectSpread2(HELPER_objectSpread2({}, base), {}, { w: 0 }), extra);
var withGetter = HELPER_objectSpread2(HELPER_objectSpread2({}, base), {}, { get sum() { return this.x + this.y; } });
var first = HELPER_objectSpread2({ y: 9 }, lazy);
var proto = HELPER_objectSpread2(HELPER_objectSpread2({}, base), {}, { __proto__: null });
console.log(describe(merged), "|", describe(withGetter), withGetter.sum, "|", describe(first), reads,
  "|", describe(proto));
`;

// TypeScript's helpers as tsc writes them into its output for ES5, with
// the bodies tslib has; the calls in the shapes tsc gives them.
function typescriptHelpers() {
  const tslib = require(path.join(modules, 'tslib'));
  return ['__spreadArray', '__read', '__spread', '__spreadArrays'].map((name) =>
    'var ' + name + ' = (this && this.' + name + ') || ' + tslib[name].toString() + ';\n').join('');
}

const TYPESCRIPT_SHAPES = `
function show(a) {
  var s = [];
  for (var i = 0; i < a.length; i++) s.push(i in a ? String(a[i]) : "_");
  return a.length + ":" + s.join(",");
}
var xs = [1, 2, 3];
var holey = [4, , 6];
var set = new Set([7, 8]);
var all = __spreadArray(__spreadArray([0], xs, true), [9], false);
var literal = __spreadArray(__spreadArray([], [1, , 3], false), [xs.length], false);
var packed = __spreadArray([], holey, true);
function args() { return __spreadArray(__spreadArray([], arguments, true), [5], false); }
function most() { return Math.max.apply(Math, __spreadArray(__spreadArray([0], xs, false), [7], false)); }
function pick(a, b, c) { return [a, b, c].join("/"); }
var viaSpread = __spread(xs, [10], holey);
var viaArrays = __spreadArrays(xs, [11], holey);
function Pair(a, b) { this.sum = a + b; this.count = arguments.length; }
var pair = new (Pair.bind.apply(Pair, __spreadArray([void 0], xs, false)))();
var iterated = __spreadArray(__spreadArray([], __read(holey), false), __read([12, , 13]), false);
// What must stay: a Set, a parameter and holes that __spreadArray keeps.
var fromSet = __spreadArray([], set, true);
var keptHoles = __spreadArray([], holey, false);
function param(p) { return __spreadArray(__spreadArray([], p, true), [1], false); }
console.log(show(all), show(literal), show(packed), show(args(7, 8)), show(args()), most(),
  pick.apply(void 0, __spreadArray([], holey, false)), pick.apply(void 0, __spreadArray([], xs, true)),
  show(viaSpread), show(viaArrays), show(iterated), pair.sum, pair.count, pair instanceof Pair,
  show(fromSet), show(keptHoles), show(param(xs)),
  show(param(set)));
try { param("ab"); } catch (e) { console.log(e.name); }
`;

async function main() {
  const kind = process.argv[2];
  let code;
  switch (kind) {
    case 'babel':
      code = withBabelHelpers('"use strict";\n' + BABEL_SHAPES);
      break;
    case 'babel-terser':
      code = (await terser.minify(withBabelHelpers('"use strict";\n' + BABEL_SHAPES),
                                  {toplevel: true})).code;
      break;
    case 'babel-sloppy':
      code = withBabelHelpers(BABEL_SHAPES);
      break;
    case 'esbuild':
      code = esbuild.transformSync('"use strict";\n' + ASYNC_SOURCE, {target: 'es2016'}).code;
      break;
    case 'awaiter':
      code = AWAITER;
      break;
    case 'esbuild-objects':
    case 'esbuild-objects-terser':
      code = esbuild.transformSync('"use strict";\n' + OBJECT_SOURCE, {target: 'es2017'}).code +
          MORE_OBJECT_CALLS;
      if (kind.endsWith('-terser')) code = (await terser.minify(code, {toplevel: true})).code;
      break;
    case 'babel-objects':
      code = withBabelHelpers('"use strict";\n' + BABEL_OBJECT_SHAPES);
      break;
    case 'typescript':
    case 'typescript-terser':
      code = '"use strict";\n' + typescriptHelpers() + TYPESCRIPT_SHAPES;
      if (kind.endsWith('-terser')) code = (await terser.minify(code, {toplevel: true})).code;
      break;
    case 'decoys':
      code = DECOYS;
      break;
    default:
      throw new Error('unknown kind ' + kind);
  }
  process.stdout.write(code);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
