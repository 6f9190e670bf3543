// 还原 with the real decoder host and formatter: readable forms on small
// texts, the transpilers' helpers on programs that Babel, esbuild and
// terser (npm) make at test time, and real libraries minified by terser and
// esbuild, whose own results must not change.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scripts/run_unminify.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kSourceDir = BRAMBLE_SOURCE_DIR;
const std::string kNode = BRAMBLE_NODE;
const std::string kModules = kSourceDir + "/node_modules/";

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "bramble_unminify_" + name;
}

void WriteFile(const std::string& path, const std::string& utf8) {
  std::ofstream out(path, std::ios::binary);
  out << utf8;
}

// 还原 on UTF-8 text: the result in UTF-8, or a failure naming the error.
std::string Unminify(const std::string& utf8) {
  const Unminified result = RunUnminify(TextFromUtf8(utf8));
  EXPECT_EQ(result.error.Number, "0")
      << BytesToEditorUtf8(result.error.Description);
  return BytesToEditorUtf8(result.text);
}

// What a program prints on Node.js, with what it writes to stderr.
std::string NodeOutput(const std::string& path) {
  return ShellOutput("'" + kNode + "' '" + path + "' 2>&1");
}

TEST(UnminifyTest, MinifiedFormsBecomeReadableOnes) {
  const std::pair<const char*, const char*> cases[] = {
      {"a=!0,b=!1,c=void 0;", "a = true;\nb = false;\nc = undefined;"},
      {"x&&y();", "if (x) {\n    y();\n}"},
      {"x||y();", "if (!x) {\n    y();\n}"},
      {"a?b():c?d():e();",
       "if (a) {\n    b();\n} else if (c) {\n    d();\n} else {\n    e();\n}"},
      {"if(\"abc\"===t)f();", "if (t === \"abc\") {\n    f();\n}"},
      {"var n=1e3,s=\"\\x61\\u4e2d\",h=0x1f;",
       "var n = 1000;\nvar s = \"a中\";\nvar h = 31;"},
      {"function g(){return a(),b(),c}",
       "function g() {\n    a();\n    b();\n    return c;\n}"},
      {"x=typeof y>\"u\";", "x = typeof y === \"undefined\";"},
      // Already readable code keeps its form.
      {"for (var i = 0; i < 3; i++) {\n    f(i);\n}",
       "for (var i = 0; i < 3; i++) {\n    f(i);\n}"},
  };
  for (const auto& [code, readable] : cases) {
    EXPECT_EQ(Unminify(code), readable) << code;
  }
  const Unminified result = RunUnminify(TextFromUtf8("x&&y();"));
  EXPECT_EQ(BytesToEditorUtf8(UnminifyReport(result)), "还原：已改为可读写法");
}

// The forms that read what a name is bound to: `undefined`, Infinity and
// JSON where the program may bind them, a loop's variables, a parameter's
// default, and the temporaries of transpiled `?.` and `??` (after which
// the rest of the program is still read as it should be).
TEST(UnminifyTest, FormsThatReadBindingsReadThemRight) {
  const std::pair<const char*, const char*> cases[] = {
      {"function f(undefined){return void 0===undefined}",
       "function f(undefined) {\n    return void 0 === undefined;\n}"},
      {"var Infinity=1;x=1/0;", "var Infinity = 1;\nx = 1 / 0;"},
      {"let JSON={parse:f};x=JSON.parse(\"[1]\");",
       "let JSON = {\n    parse: f\n};\nx = JSON.parse(\"[1]\");"},
      {"x=a.undefined,y={JSON:1},z=void 0,w=1/0,v=JSON.parse(\"[1]\");",
       "x = a.undefined;\ny = {\n    JSON: 1\n};\nz = undefined;\nw = "
       "Infinity;\nv = [1];"},
      {"for(var i=0,n=a.length;i<n;i++)f(i);for(var e,j=0;j<3;j++)f(j);",
       "for (var i = 0, n = a.length; i < n; i++) {\n    f(i);\n}\nvar e;\n"
       "for (var j = 0; j < 3; j++) {\n    f(j);\n}"},
      {"function f(a){if(a===void 0){a=1}return a}",
       "function f(a = 1) {\n    return a;\n}"},
      // A parameter that destructures the name is not the name.
      {"function f({a}){if(a===void 0){a=1}return a}",
       "function f({\n    a\n}) {\n    if (a === undefined) {\n        a = 1;\n"
       "    }\n    return a;\n}"},
      {"var _a,_b;x=null===(_a=o)||void 0===_a?void 0:_a.p;"
       "y=null!==(_b=o.q)&&void 0!==_b?_b:1;z=void 0;",
       "x = o?.p;\ny = o.q ?? 1;\nz = undefined;"},
  };
  for (const auto& [code, readable] : cases) {
    EXPECT_EQ(Unminify(code), readable) << code;
  }
}

TEST(UnminifyTest, ASyntaxErrorIsReportedAtItsPlaceInTheText) {
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"var a = 1;\nvar b = (;", {"2", "9"}},
      {"f(1,\n  2));", {"2", "4"}},
      {"class A { @dec m() {} }", {"1", "10"}},
      // What Babel only records, and a pass trips over.
      {"let x = 1; let x = 2;", {"1", "15"}},
      {"中文 = 1; @", {"1", "8"}},
  };
  for (const auto& [code, place] : cases) {
    const Unminified result = RunUnminify(TextFromUtf8(code));
    EXPECT_NE(result.error.Number, "0") << code;
    EXPECT_EQ(result.error.Line, place.first) << code;
    EXPECT_EQ(result.error.Column, place.second) << code;
    EXPECT_EQ(result.text, "") << code;
    // The place is said once, not again at the end of the description.
    const std::string description = BytesToEditorUtf8(result.error.Description);
    EXPECT_EQ(description.find(":" + std::string(place.second) + ")"),
              std::string::npos)
        << description;
  }
}

// Each sample of transpiled_samples.js: what must be in the readable form
// and what must be gone; both forms print the same on Node.js.
TEST(UnminifyTest, TranspilersHelpersBecomeSyntaxThatComputesTheSame) {
  struct Case {
    const char* kind;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    const char* report;
  };
  const Case cases[] = {
      {"babel",
       {"var Point = class Point {\n    constructor(x, y) {", "    get sum() {",
        "    static origin() {", "*[Symbol.iterator]() {",
        "    \"to string\"() {", "var Empty = class Empty {};",
        "async function total(a, b) {\n    var x = await a;",
        "var all = [1, ...new Set([2, 3]), 4];", "[...\"ab\"]", "[...p]",
        "(async function() {"},
       {"_classCallCheck", "_createClass", "_asyncToGenerator", "_total",
        "_toConsumableArray", "_iterableToArray", "__PURE__", "yield a"},
       "还原：已改为可读写法，辅助函数还原为 2 个类、2 个 async 函数、5 "
       "处展开"},
      // Names say nothing: the helpers are known by what they do.
      {"babel-terser",
       {"= class t {\n    constructor(", "async function", "[1, ...new Set"},
       {"apply(this, arguments)", "Cannot call a class", "Promise.resolve(l)"},
       "还原：已改为可读写法，辅助函数还原为 2 个类、2 个 async 函数、5 "
       "处展开"},
      // Methods of code that is not strict would become strict in a class.
      {"babel-sloppy",
       {"_classCallCheck(this, Point);", "async function total(a, b)"},
       {"class Point"},
       "还原：已改为可读写法，辅助函数还原为 2 个 async 函数、5 处展开"},
      {"esbuild",
       {"async function sum(a, b) {", "async add(v) {", "async get() {",
        "const twice = async n => {", "async function fails() {",
        "(async () => {"},
       {"__async", "yield", "_0"},
       "还原：已改为可读写法，辅助函数还原为 6 个 async 函数"},
      {"awaiter",
       {"async function area(w, h) {", "async count() {",
        "this.items + arguments.length"},
       {"run(", "yield"},
       "还原：已改为可读写法，辅助函数还原为 2 个 async 函数"},
      // esbuild's object spread; where its calls are no exact object spread
      // (a target that is no fresh literal, a `__proto__` key, a getter
      // that would join an earlier setter, a source that is no literal) or
      // the literal is one that V8 builds in another order (a getter before
      // a plain property after a leading spread, a key given twice) they
      // stay.
      {"esbuild-objects",
       {"const merged = {\n    ...base,\n    w: 0,\n    ...extra\n};",
        "const withGetter = {\n    ...base,\n    get sum() {",
        "const first = {\n    y: 9,\n    ...base\n};",
        "const copied = {\n    ...lazy,\n    ...{\n        get again() {",
        "...log(base),\n    k: log(7),\n    ...log(lazy),\n    ...null,\n    "
        "...\"ab\"\n};",
        "const noProto = __spreadProps({\n    ...base\n}, {\n    __proto__: "
        "null",
        "const filled = __spreadValues(target, base);",
        "const both = __spreadProps({\n    get c() {",
        "const given = __spreadProps({\n    ...base\n}, Object.create(null",
        "const late = __spreadProps({\n    ...base\n}, {\n    get g() {",
        "const twice = __spreadProps({\n    ...base\n}, {\n    w: 1,",
        "const plain = {\n    ...base,\n    b: 1,\n    m() {",
        "const older = {\n    ...lazy,\n    b: 1,\n    get g() {"},
       {"__spreadValues({}", "__spreadProps(__spreadValues",
        "__spreadValues({\n", "__getOwnPropDescs({"},
       "还原：已改为可读写法，辅助函数还原为 16 处展开"},
      {"esbuild-objects-terser",
       {"    w: 0,\n    ...", "{\n    y: 9,\n    ...",
        "    ...{\n        get again() {", "    b: 1,\n    get g() {"},
       {"({}, "},
       "还原：已改为可读写法，辅助函数还原为 16 处展开"},
      // Babel's _objectSpread2: a `__proto__` key in what it defines stays.
      {"babel-objects",
       {"var merged = {\n    ...base,\n    w: 0,\n    ...extra\n};",
        "var withGetter = {\n    ...base,\n    get sum() {",
        "var first = {\n    y: 9,\n    ...lazy\n};",
        "var proto = _objectSpread({\n    ...base\n}, {}, {\n    __proto__: "
        "null"},
       {"_objectSpread(_objectSpread", "_objectSpread({}"},
       "还原：已改为可读写法，辅助函数还原为 5 处展开"},
      // TypeScript's array spread where what is spread is known to be an
      // array; a Set, a parameter and holes that __spreadArray keeps stay.
      {"typescript",
       {"var all = [0, ...xs, 9];", "var literal = [1, , 3, xs.length];",
        "var packed = [...holey];", "return [...arguments, 5];",
        "Math.max(0, ...xs, 7)", "pick(...holey), pick(...xs)",
        "var viaSpread = [...xs, 10, ...holey];",
        "var viaArrays = [...xs, 11, ...holey];",
        "var iterated = [...holey, 12, void 0, 13];",
        "var pair = new Pair(...xs);",
        "var fromSet = __spreadArray([], set, true);",
        "var keptHoles = __spreadArray([], holey, false);",
        "return __spreadArray(__spreadArray([], p, true), [1], false);"},
       {"var __read", "var __spread ", "var __spreadArrays", ".apply("},
       "还原：已改为可读写法，辅助函数还原为 12 处展开"},
      {"typescript-terser",
       {"= [0, ...", "= [1, , 3, ", "Math.max(0, ...", ", 10, ...",
        ", 11, ..."},
       {"this.__read", "this.__spreadArrays", "Math.max.apply", ".bind"},
       "还原：已改为可读写法，辅助函数还原为 12 处展开"},
      {"decoys",
       {"_classCallCheck(this, Thing);", "_toConsumableArray(same)",
        "_asyncToGenerator(function*", "var copy = _objectSpread({",
        "__spreadArray([], holes, true)"},
       {"class Thing", "async function", "[...same]", "[...holes]", "...{"},
       "还原：已改为可读写法"},
  };
  for (const Case& c : cases) {
    const std::string sample =
        ShellOutput("'" + kNode + "' '" + kSourceDir +
                    "/tests/scripts/transpiled_samples.js' " + c.kind);
    ASSERT_FALSE(sample.empty()) << c.kind;
    const Unminified result = RunUnminify(TextFromUtf8(sample));
    ASSERT_EQ(result.error.Number, "0")
        << c.kind << ": " << BytesToEditorUtf8(result.error.Description);
    const std::string readable = BytesToEditorUtf8(result.text);
    for (const std::string& text : c.present) {
      EXPECT_NE(readable.find(text), std::string::npos)
          << c.kind << " lacks " << text << "\n"
          << readable;
    }
    for (const std::string& text : c.absent) {
      EXPECT_EQ(readable.find(text), std::string::npos)
          << c.kind << " keeps " << text << "\n"
          << readable;
    }
    EXPECT_EQ(BytesToEditorUtf8(UnminifyReport(result)), c.report) << c.kind;
    const std::string before = TempPath(std::string(c.kind) + ".js");
    const std::string after = TempPath(std::string(c.kind) + "_readable.js");
    WriteFile(before, sample);
    WriteFile(after, readable);
    const std::string printed = NodeOutput(before);
    EXPECT_NE(printed, "") << c.kind;
    EXPECT_EQ(NodeOutput(after), printed) << c.kind << "\n" << readable;
  }
}

// lodash, moment and three's maths, each minified by terser and by
// esbuild, compute what they computed before 还原 (library_results.js runs
// each in a fresh global of Node.js).
TEST(UnminifyTest, MinifiedLibrariesComputeTheSameAfterward) {
  // three's maths, cut out of its ES module by esbuild.
  const std::string three = TempPath("three_maths.js");
  ShellOutput(
      "cd '" + kSourceDir +
      "' && echo \"export { Quaternion, Euler, Matrix4, Vector3, Box3, "
      "Sphere, Ray, Color, CubicBezierCurve3, Plane, Spherical, MathUtils, "
      "Triangle } from 'three';\" | '" +
      kModules + ".bin/esbuild' --bundle --format=cjs --platform=neutral " +
      "--main-fields=module,main --log-level=warning --outfile='" + three +
      "'");
  std::string moment = "/usr/share/javascript/moment/moment.js";
  if (!std::ifstream(moment)) moment = kModules + "moment/moment.js";
  const std::pair<const char*, std::string> libraries[] = {
      {"lodash", kModules + "lodash/lodash.js"},
      {"moment", moment},
      {"three", three},
  };
  const std::pair<const char*, std::string> minifiers[] = {
      {"terser", "'" + kModules + ".bin/terser' --compress --mangle -- "},
      {"esbuild",
       "'" + kModules + ".bin/esbuild' --minify --log-level=warning "},
  };
  const std::string results = kSourceDir + "/tests/scripts/library_results.js";
  for (const auto& [library, source] : libraries) {
    ASSERT_TRUE(std::ifstream(source)) << source;
    for (const auto& [minifier, command] : minifiers) {
      const std::string name = std::string(library) + "_" + minifier;
      const std::string minified = ShellOutput(command + "'" + source + "'");
      ASSERT_GT(minified.size(), 10000u) << name;
      const std::string readable = Unminify(minified);
      ASSERT_GT(readable.size(), minified.size()) << name;
      const std::string before = TempPath(name + ".js");
      const std::string after = TempPath(name + "_readable.js");
      WriteFile(before, minified);
      WriteFile(after, readable);
      const std::string expected = ShellOutput(
          "'" + kNode + "' '" + results + "' " + library + " '" + before + "'");
      ASSERT_GT(expected.size(), 100u) << name;
      EXPECT_EQ(ShellOutput("'" + kNode + "' '" + results + "' " + library +
                            " '" + after + "'"),
                expected)
          << name;
    }
  }
}

}  // namespace
}  // namespace bramble
