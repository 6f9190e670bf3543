// 拆包's reader on bundles that webpack 5 and browserify (npm) make at test
// time from a few small modules (tests/scripts/bundle.js), and on a few
// shapes written here: webpack 4's runtime, a chunk file, text that is no
// bundle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scripts/run_unbundler.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kBundleScript =
    std::string(BRAMBLE_SOURCE_DIR) + "/tests/scripts/bundle.js";

std::string MakeBundle(const std::string& kind, int count = 0) {
  std::vector<std::string> args = {kBundleScript, kind};
  if (count > 0) args.push_back(std::to_string(count));
  const ProgramOutcome made = RunProgram(BRAMBLE_NODE, args, "");
  EXPECT_EQ(made.status, 0) << made.err;
  return made.out;
}

// What a module is expected to be: the marker only its code holds, its id
// ("#" for any number, as webpack's hashed ids are), its path and header.
struct Expected {
  std::string marker, id, path, header;
};

// Checks the modules against `expected`, in any order, and that the text
// shows each one under its header, its code right after it.
void ExpectModules(const Unbundled& got, const std::string& kind,
                   const std::vector<Expected>& expected,
                   const std::string& label) {
  ASSERT_EQ(got.error.Number, "0") << label << ": " << got.error.Description;
  EXPECT_EQ(got.kind, kind) << label;
  EXPECT_EQ(got.module_count, expected.size()) << label;
  ASSERT_EQ(got.modules.size(), expected.size()) << label;
  const std::string text = BytesToEditorUtf8(got.text);
  for (const Expected& want : expected) {
    int holders = 0;
    for (const BundleModule& module : got.modules) {
      if (module.code.find(want.marker) == std::string::npos) continue;
      ++holders;
      if (want.id == "#") {
        EXPECT_FALSE(module.id.empty()) << label << " " << want.marker;
        EXPECT_EQ(module.id.find_first_not_of("0123456789"), std::string::npos)
            << label << " " << module.id;
      } else {
        EXPECT_EQ(module.id, want.id) << label << " " << want.marker;
      }
      EXPECT_EQ(BytesToEditorUtf8(module.path), want.path)
          << label << " " << want.marker;
      std::string header = want.header;
      if (const size_t hole = header.find('#'); hole != std::string::npos) {
        header.replace(hole, 1, module.id);
      }
      EXPECT_NE(text.find(header + "\n" + BytesToEditorUtf8(module.code)),
                std::string::npos)
          << label << ": " << header << "\n"
          << text;
    }
    EXPECT_EQ(holders, 1) << label << ": " << want.marker;
  }
}

TEST(UnbundleTest, WebpackAndBrowserifyBundlesGiveTheirModules) {
  // webpack 5 by default: method shorthands in the table, the entry inside
  // the runtime; the ES5 build has function expressions instead; from ES
  // modules, the runtime's helpers for exports sit before the entry; as a
  // library, the runtime is wrapped for the loaders and returns.
  const std::vector<Expected> hashed = {
      {"marker:greet", "#", "", "// 模块 #"},
      {"marker:math", "#", "", "// 模块 #"},
      {"marker:shapes", "#", "", "// 模块 #"},
      {"marker:index", "", "", "// 入口模块"},
  };
  for (const char* kind :
       {"webpack", "webpack-legacy", "webpack-esm", "webpack-umd"}) {
    const std::string bundle = MakeBundle(kind);
    ExpectModules(RunUnbundler(bundle, true), "webpack 5", hashed, kind);
  }
  ExpectModules(
      RunUnbundler(MakeBundle("webpack-dev"), true), "webpack 5",
      {
          {"marker:greet", "./src/greet.js", "./src/greet.js",
           "// 模块 ./src/greet.js"},
          {"marker:math", "./src/lib/math.js", "./src/lib/math.js",
           "// 模块 ./src/lib/math.js"},
          {"marker:shapes", "./src/lib/shapes.js", "./src/lib/shapes.js",
           "// 模块 ./src/lib/shapes.js"},
          {"marker:index", "", "./src/index.js", "// 入口模块：./src/index.js"},
      },
      "webpack-dev");
  // Its default, each module's code in a string that eval runs.
  ExpectModules(RunUnbundler(MakeBundle("webpack-eval"), true), "webpack 5",
                {
                    {"marker:greet", "./src/greet.js", "./src/greet.js",
                     "// 模块 ./src/greet.js"},
                    {"marker:math", "./src/lib/math.js", "./src/lib/math.js",
                     "// 模块 ./src/lib/math.js"},
                    {"marker:shapes", "./src/lib/shapes.js",
                     "./src/lib/shapes.js", "// 模块 ./src/lib/shapes.js"},
                    {"marker:index", "./src/index.js", "./src/index.js",
                     "// 模块 ./src/index.js（入口）"},
                },
                "webpack-eval");
  ExpectModules(
      RunUnbundler(MakeBundle("browserify"), true), "browserify",
      {
          {"marker:greet", "#", "greet.js", "// 模块 #：greet.js"},
          {"marker:math", "#", "lib/math.js", "// 模块 #：lib/math.js"},
          {"marker:shapes", "#", "lib/shapes.js", "// 模块 #：lib/shapes.js"},
          {"marker:index", "#", "index.js", "// 模块 #（入口）：index.js"},
      },
      "browserify");
  // A require function that runs once is inlined by terser into the call
  // that starts the first module.
  ExpectModules(RunUnbundler(MakeBundle("webpack", 3), true), "webpack 5",
                {
                    {"marker:m1", "#", "", "// 模块 #"},
                    {"marker:m2", "#", "", "// 模块 #"},
                    {"marker:m0", "", "", "// 入口模块"},
                },
                "webpack chain of 3");
}

TEST(UnbundleTest, HandWrittenRuntimesAndChunkFiles) {
  // webpack 4's runtime: the table is the argument it is called with, the
  // entry an id it sets.
  const std::string webpack4 =
      "!function(e){var t={};function n(r){if(t[r])return t[r].exports;"
      "var o=t[r]={i:r,l:!1,exports:{}};"
      "return e[r].call(o.exports,o,o.exports,n),o.l=!0,o.exports}"
      "n.m=e,n.c=t,n.o=function(e,t){return "
      "Object.prototype.hasOwnProperty.call(e,t)},n.p=\"\",n(n.s=1)}"
      "([function(e,t){e.exports=\"marker:zero\"},"
      "function(e,t,n){var a=n(0);console.log(\"marker:one\",a)}]);";
  ExpectModules(RunUnbundler(webpack4, true), "webpack 4",
                {
                    {"marker:zero", "0", "", "// 模块 0"},
                    {"marker:one", "1", "", "// 模块 1（入口）"},
                },
                "webpack 4");
  // An arrow that gives an object keeps its parentheses.
  const Unbundled arrow = RunUnbundler(
      "var r={1:e=>({a:\"marker:arrow\"})};function n(i){var m={exports:{}};"
      "return r[i](m,m.exports,n),m.exports}n(1);",
      true);
  ASSERT_EQ(arrow.modules.size(), 1u);
  EXPECT_EQ(arrow.modules[0].code, "({a:\"marker:arrow\"});");
  // Chunk files as webpack 5 writes them now, and as it wrote them before.
  const Expected chunk_modules[] = {
      {"marker:chunk", "42", "", "// 模块 42"},
      {"marker:x", "./src/x.js", "./src/x.js", "// 模块 ./src/x.js"},
  };
  const std::string table =
      "[[179],{42(e,t,r){console.log(\"marker:chunk\")},"
      "\"./src/x.js\":e=>{e.exports=\"marker:x\"}}]";
  Unbundled got;
  for (const std::string& chunk :
       {"\"use strict\";(Array.isArray(self.webpackChunkapp)?"
        "self.webpackChunkapp:self.webpackChunkapp=[]).push(" +
            table + ");",
        "(self.webpackChunkapp=self.webpackChunkapp||[]).push(" + table +
            ");"}) {
    got = RunUnbundler(chunk, true);
    ExpectModules(got, "webpack chunk",
                  {std::begin(chunk_modules), std::end(chunk_modules)}, chunk);
  }
  EXPECT_EQ(BytesToEditorUtf8(UnbundleReport(got)),
            "拆包：webpack 分块文件，2 个模块");
}

TEST(UnbundleTest, TextThatIsNoBundleStaysAndSyntaxErrorsAreReported) {
  // A function that calls into a table by its argument, with nothing in
  // the table, is no runtime.
  for (const std::string code :
       {"var cache = {};\nfunction get(id) { return cache[id](id); }\n",
        "console.log('你好');", ""}) {
    const Unbundled got = RunUnbundler(TextFromUtf8(code), true);
    EXPECT_EQ(got.error.Number, "0") << code << got.error.Description;
    EXPECT_EQ(BytesToEditorUtf8(got.text), code);
    EXPECT_EQ(got.module_count, 0u) << code;
    EXPECT_EQ(BytesToEditorUtf8(UnbundleReport(got)), "没有找到可拆分的模块");
  }
  const Unbundled broken = RunUnbundler("var x = ;", true);
  EXPECT_NE(broken.error.Number, "0");
  EXPECT_NE(broken.error.Description.find("Unexpected token"),
            std::string::npos)
      << broken.error.Description;
  EXPECT_EQ(broken.text, "");
}

TEST(UnbundleTest, ReportNamesTheKindAndCount) {
  const Unbundled got = RunUnbundler(MakeBundle("webpack"), false);
  EXPECT_EQ(BytesToEditorUtf8(UnbundleReport(got)),
            "拆包：webpack 5，4 个模块");
  EXPECT_TRUE(got.modules.empty());
}

}  // namespace
}  // namespace bramble
