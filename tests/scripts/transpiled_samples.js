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
