#include "host/script_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/gb18030.h"

namespace bramble {
namespace {

class ScriptHostTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.Init(); }
  void TearDown() override { host_.Destroy(); }
  ScriptHost host_;
};

TEST_F(ScriptHostTest, NamespacePersistsAndNumberIsZeroAfterSuccess) {
  host_.ExecuteStatement("var x = 40; function add(a, b) { return a + b; }");
  EXPECT_EQ(host_.GetError().Number, "0");
  EXPECT_EQ(host_.Eval("add(x, 2)"), "42");
  EXPECT_EQ(host_.Eval("x / 8"), "5");
  EXPECT_EQ(host_.Eval("[1, 'b']"), "1,b");
  EXPECT_EQ(host_.Eval("undefined"), "");
  EXPECT_EQ(host_.Eval("null"), "");
  EXPECT_EQ(host_.Eval("`t${x}`"), "t40");  // modern syntax works
  EXPECT_EQ(host_.GetError().Number, "0");
}

TEST_F(ScriptHostTest, PromiseJobsRunOnceTheScriptHasRun) {
  host_.ExecuteStatement(
      "var log = [];\n"
      "Promise.resolve().then(function () { log.push('then'); });\n"
      "(async function () { await null; log.push('await'); })();\n"
      "log.push('script');");
  EXPECT_EQ(host_.GetError().Number, "0");
  EXPECT_EQ(host_.Eval("log.join()"), "script,then,await");
}

TEST_F(ScriptHostTest, EachHostHasItsOwnGlobal) {
  host_.ExecuteStatement("var mine = 1;");
  ScriptHost other;
  other.Init();
  EXPECT_EQ(other.Eval("typeof mine"), "undefined");
  other.ExecuteStatement("var mine = 2;");
  other.Destroy();
  EXPECT_EQ(host_.Eval("mine"), "1");
  auto copy = host_.Copy();
  EXPECT_EQ(copy->Eval("mine"), "1");  // a copy shares the namespace
}

TEST_F(ScriptHostTest, ScriptsFindNoHostObjects) {
  for (const char* name : {"print", "load", "read", "readline", "os", "system",
                           "require", "process", "XMLHttpRequest", "fetch",
                           "window", "document", "quit", "snarf"}) {
    EXPECT_EQ(host_.Eval(std::string("typeof ") + name), "undefined") << name;
  }
  EXPECT_EQ(host_.Eval("typeof JSON.parse"), "function");
}

TEST_F(ScriptHostTest, OnlyTheUserHostHasAConsoleAndRunsDeclarationsAgain) {
  ScriptHost user;
  user.Init();
  user.OpenToUserCode();
  // console is the one name the user's host adds, also after a reset.
  const char* others =
      "Object.getOwnPropertyNames(globalThis).filter(n => n != 'console')"
      ".sort().join()";
  const char* count = "Object.getOwnPropertyNames(globalThis).length";
  for (int reset = 0; reset < 2; ++reset) {
    if (reset) user.Reset();
    EXPECT_EQ(user.Eval(others), host_.Eval(others));
    EXPECT_EQ(std::stoi(user.Eval(count)), std::stoi(host_.Eval(count)) + 1);
    EXPECT_EQ(user.Eval("typeof console.log"), "function");
  }
  EXPECT_EQ(host_.Eval("typeof console"), "undefined");
  // Only the user's host runs the same top-level let again.
  for (int i = 0; i < 2; ++i) {
    host_.ExecuteStatement("let lex = 1;");
    user.ExecuteStatement("let lex = 1;");
  }
  EXPECT_EQ(host_.GetError().Description, "redeclaration of let lex");
  EXPECT_EQ(user.GetError().Number, "0");
  user.Destroy();
}

struct ErrorCase {
  const char* code;
  std::string line, column, source, description;
  bool has_text;
};

TEST_F(ScriptHostTest, ErrorsGiveLineColumnInCharactersAndKind) {
  const std::vector<ErrorCase> cases = {
      // Syntax error: the engine's column is 0-based already.
      {"var y = 1;\n  var z = ;", "2", "10", "SyntaxError",
       "expected expression, got ';'", true},
      // Run-time error: 1-based in the engine, 0-based here.
      {"var q = 1;\n    foo.bar();", "2", "4", "ReferenceError",
       "foo is not defined", false},
      {"throw 'Error: Unterminated comment.'", "1", "0", "uncaught exception",
       "uncaught exception: Error: Unterminated comment.", false},
      {"\r\nnull.x", "2", "0", "TypeError", "null has no properties", false},
      // Columns count characters, not bytes or UTF-16 units.
      {"var s = '\xD6\xD0\xF0\x9F\x98\x80'; s.y.z;", "1", "14", "TypeError",
       "s.y is undefined", false},
      {"'\xF0\x9F\x98\x80'; var z = ;", "1", "13", "SyntaxError",
       "expected expression, got ';'", true},
  };
  for (const ErrorCase& c : cases) {
    std::string code = c.code;
    if (code.find('\xF0') != std::string::npos) {
      // The emoji is given as UTF-8 above; the host takes code page bytes.
      code = EditorUtf8ToBytes(code);
    }
    host_.ExecuteStatement(code);
    const ScriptError e = host_.GetError();
    EXPECT_EQ(e.Line, c.line) << c.code;
    EXPECT_EQ(e.Column, c.column) << c.code;
    EXPECT_NE(e.Number, "0") << c.code;
    EXPECT_EQ(e.Source, c.source) << c.code;
    EXPECT_EQ(e.Description, c.description) << c.code;
    EXPECT_EQ(!e.Text.empty(), c.has_text) << c.code;
    // The next successful call clears the record.
    host_.ExecuteStatement("1");
    EXPECT_EQ(host_.GetError().Number, "0");
  }
}

TEST_F(ScriptHostTest, EvalAndRunFailuresGiveEmptyTextAndAnError) {
  EXPECT_EQ(host_.Eval("nosuch + 1"), "");
  EXPECT_NE(host_.GetError().Number, "0");
  EXPECT_EQ(host_.Eval("({toString() { throw new Error('no text'); }})"), "");
  EXPECT_EQ(host_.GetError().Description, "no text");
  EXPECT_EQ(host_.Run("nosuch", "a"), "");
  EXPECT_EQ(host_.GetError().Source, "TypeError");
  host_.ExecuteStatement("var notfn = 3;");
  EXPECT_EQ(host_.Run("notfn"), "");
  EXPECT_NE(host_.GetError().Number, "0");
}

TEST_F(ScriptHostTest, RunPassesFiveArguments) {
  host_.ExecuteStatement(
      "function count() { return arguments.length + ':' + "
      "Array.prototype.map.call(arguments, function (a) { return typeof a + "
      "'=' + a; }).join(','); }"
      "function one(s) { return '<' + s + '>'; }");
  EXPECT_EQ(host_.Run("one", "x"), "<x>");
  EXPECT_EQ(host_.Run("count", "x"),
            "5:string=x,string=,string=,string=,string=");
  EXPECT_EQ(host_.RunWithNumbers("count", "a", 7, -2, "d", "e"),
            "5:string=a,number=7,number=-2,string=d,string=e");
  EXPECT_EQ(host_.RunBytes("one", "\xD6\xD0"),
            std::string("<\0\x2D\x4E>\0", 6));
}

TEST_F(ScriptHostTest, TextsStopAtTheirFirstNul) {
  EXPECT_EQ(host_.Eval(std::string("1 + 2\0 + 100", 12)), "3");
  host_.ExecuteStatement("function echo(s) { return s + '|' + s.length; }");
  EXPECT_EQ(host_.Run("echo", std::string("ab\0cd", 5)), "ab|2");
  EXPECT_EQ(host_.Eval("'a\\u0000b'"), "a");
}

TEST_F(ScriptHostTest, AnyBytesSurviveATripThroughTheEngine) {
  host_.ExecuteStatement("function same(s) { return s.split('').join(''); }");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<size_t> length(0, 64);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(length(rng), ' ');
    for (char& c : bytes) c = static_cast<char>(byte(rng));
    ASSERT_EQ(host_.Run("same", bytes), bytes);
  }
}

TEST_F(ScriptHostTest, LanguageIsJScriptAndAnythingElseIsVBScript) {
  std::string query;
  EXPECT_EQ(host_.Language(query, false), "JScript");
  std::string exact = "JScript";
  EXPECT_EQ(host_.Language(exact, true), "JScript");
  std::string lower = "jscript";
  EXPECT_EQ(host_.Language(lower, true), "VBScript");
  EXPECT_EQ(lower, "VBScript");
  EXPECT_EQ(host_.Eval("1"), "");
  const ScriptError e = host_.GetError();
  EXPECT_NE(e.Number, "0");
  EXPECT_NE(e.Description.find("VBScript"), std::string::npos);
}

TEST(ScriptHostLifecycleTest, HostsWithoutAnEngineReportInsteadOfSucceeding) {
  ScriptHost never_set_up;  // Init was never called
  never_set_up.ExecuteStatement("1");
  EXPECT_NE(never_set_up.GetError().Number, "0");
  ScriptHost destroyed;
  destroyed.Init();
  destroyed.Destroy();
  EXPECT_EQ(destroyed.Eval("1"), "");
  EXPECT_NE(destroyed.GetError().Number, "0");
  std::string language;
  EXPECT_EQ(destroyed.Language(language, false), "");
}

TEST_F(ScriptHostTest, ResetEmptiesTheNamespace) {
  host_.ExecuteStatement("var kept = 1;");
  host_.Reset();
  EXPECT_EQ(host_.Eval("typeof kept"), "undefined");
}

TEST_F(ScriptHostTest, DeepRecursionIsAnErrorNotACrash) {
  host_.ExecuteStatement("function f(n) { return f(n + 1) + 1; } f(0);");
  const ScriptError e = host_.GetError();
  EXPECT_NE(e.Number, "0");
  EXPECT_EQ(e.Description, "too much recursion");
  EXPECT_EQ(host_.Eval("6 * 7"), "42");
}

TEST_F(ScriptHostTest, LibraryWorkIsNotStoppedAtTheUserScriptsMemoryLimit) {
  // About 900 MB of array elements: more than a user script may take. (It
  // runs before the memory hog below, while the process is still small.)
  const char kBigWork[] =
      "var big = [];\n"
      "for (var i = 0; i < 95; i++) big.push(new Array(1200000).fill(0.5));\n"
      "big.length";
  host_.SetLibraryWork(true);
  EXPECT_EQ(host_.Eval(kBigWork), "95");
  EXPECT_EQ(host_.GetError().Number, "0") << host_.GetError().Description;
  host_.ExecuteStatement("big = null;");
  host_.SetLibraryWork(false);
}

TEST_F(ScriptHostTest, MemoryHogIsStoppedAndTheHostLivesOn) {
  // However slow the machine, the memory stop ends this script: the time
  // limit is moved out of its way.
  host_.SetTimeLimit(std::chrono::minutes(30));
  host_.ExecuteStatement(
      "var hog = [];\n"
      "while (true) hog.push(new Uint8Array(32 << 20).fill(1));");
  const ScriptError e = host_.GetError();
  EXPECT_EQ(e.Number, FormatNumber(kErrorOutOfMemory));
  EXPECT_EQ(e.Line, "2");
  EXPECT_EQ(e.Description,
            "the script used more than 768 MB of memory and was stopped");
  host_.ExecuteStatement("hog = null;");
  EXPECT_EQ(host_.Eval("1 + 1"), "2");
}

TEST_F(ScriptHostTest, RunawayScriptIsStoppedAfterTenSeconds) {
  const auto start = std::chrono::steady_clock::now();
  // The script's own try/catch does not catch the stop.
  host_.ExecuteStatement(
      "var n = 0;\ntry { for (;;) { n++; } } catch (e) { n = -1; }");
  const auto took = std::chrono::steady_clock::now() - start;
  const ScriptError e = host_.GetError();
  EXPECT_EQ(e.Number, FormatNumber(kErrorTimedOut));
  EXPECT_EQ(e.Line, "2");
  EXPECT_NE(e.Description.find("10 seconds"), std::string::npos);
  EXPECT_GE(took, std::chrono::seconds(10));
  EXPECT_EQ(host_.Eval("n > 0"), "true");
}

// The decoder's natives, in a host of their own.
class DecoderNativesTest : public ScriptHostTest {
 protected:
  void SetUp() override {
    ScriptHostTest::SetUp();
    ASSERT_TRUE(host_.DefineDecoderNatives(
        "var loads = (loads || 0) + 1; var WC = {webcrack: loads};"));
  }
};

TEST_F(DecoderNativesTest, SandboxRunsCodeInAFreshGlobalAndGivesJson) {
  host_.ExecuteStatement(
      "var secret = 7;\n"
      "function sandboxed(code) {\n"
      "  try { return String(brambleSandbox(code)); }\n"
      "  catch (e) { return (e instanceof Error) + ': ' + e.message; }\n"
      "}");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[1, 'a', {b: null}]", "[1,\"a\",{\"b\":null}]"},
      {"'\\u4e2d'", "\"\xD6\xD0\""},  // GB18030 bytes out
      {"var q = 2; q * 21", "42"},
      {"undefined", "undefined"},
      {"(function () {})", "undefined"},
      // Nothing of the caller's global is there, nor of an earlier run.
      {"typeof secret + typeof brambleSandbox + typeof q",
       "\"undefinedundefinedundefined\""},
      {"nosuch.x", "true: nosuch is not defined (line 1)"},
      {"throw 'thrown'", "true: uncaught exception: thrown (line 1)"},
      // Stopped at its own short limit; the caller goes on and can catch it.
      {"for (;;) {}", "true: the sandboxed code was stopped after 2 s"},
      {"try { for (;;) {} } catch (e) {}",
       "true: the sandboxed code was stopped after 2 s"},
      // What it leaves to run later is stopped when it runs, and the
      // caller goes on.
      {"(async function () { await null; for (;;) {} })(); 1", "1"},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(host_.Run("sandboxed", code), expected) << code;
    EXPECT_EQ(host_.GetError().Number, "0") << code;
  }
  EXPECT_EQ(host_.Eval("secret"), "7");
  // The deobfuscator is loaded on demand, once.
  EXPECT_EQ(host_.Eval("typeof WC"), "undefined");
  EXPECT_EQ(host_.Eval("brambleLoadWebcrack(); brambleLoadWebcrack(); loads"),
            "1");
}

// The process's resident size, or its peak since ResetPeakResident, in
// bytes (0 when the kernel does not tell).
size_t ResidentFigure(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) {
      return std::stoull(line.substr(field.size())) << 10;  // kB
    }
  }
  return 0;
}

bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return clear.good() && ResidentFigure("VmHWM:") != 0;
}

// The decoder's own work may grow the process much more than a user's
// script; a piece of the user's text it runs in the sandbox may not. The
// hog is stopped at 768 MB, or at the sandbox's 2 s where the machine is
// too slow or busy to reach that; either way it has not grown the process
// by much more.
TEST_F(DecoderNativesTest, SandboxedMemoryHogIsStoppedAtAUserScriptsLimit) {
  host_.SetDecoderWork();
  host_.ExecuteStatement(
      "function sandboxed(code) {\n"
      "  try { return String(brambleSandbox(code)); }\n"
      "  catch (e) { return e.message; }\n"
      "}");
  const bool peak = ResetPeakResident();
  const size_t before = ResidentFigure("VmRSS:");
  const std::string stop =
      host_.Run("sandboxed",
                "var hog = [];\n"
                "while (true) hog.push(new Uint8Array(64 << 20).fill(1));");
  EXPECT_TRUE(stop ==
                  "the sandboxed code used more than 768 MB of memory and was "
                  "stopped" ||
              stop == "the sandboxed code was stopped after 2 s")
      << stop;
  if (peak) {
    // The cap, a chunk and what the watchdog's poll lets through. (The
    // kernel's figures lag a little, so the peak may read below `before`.)
    const size_t high = ResidentFigure("VmHWM:");
    EXPECT_LT(high > before ? high - before : 0, size_t{1536} << 20);
  }
  EXPECT_EQ(host_.GetError().Number, "0") << host_.GetError().Description;
  EXPECT_EQ(host_.Run("sandboxed", "6 * 7"), "42");
}

TEST_F(DecoderNativesTest, RunAsyncWaitsForThePromise) {
  host_.ExecuteStatement(
      "async function twice(t) { await null; return (await later(t)) + t; }\n"
      "function later(t) { return new Promise(function (r) { r(t); }); }\n"
      "async function fails(t) { await null; throw new Error('no ' + t); }\n"
      "function plain(t) { return t.length; }\n"
      "function never(t) { return new Promise(function () {}); }\n"
      "async function loops(t) { await null; for (;;) {} }\n"
      "async function sandboxLoops(t) {\n"
      "  await null; return brambleSandbox('for (;;) {}');\n"
      "}");
  EXPECT_EQ(host_.RunAsync("twice", "ab"), "abab");
  EXPECT_EQ(host_.GetError().Number, "0");
  EXPECT_EQ(host_.RunAsync("plain", "abc"), "3");
  EXPECT_EQ(host_.RunAsync("fails", "way"), "");
  EXPECT_EQ(host_.GetError().Description, "no way");
  EXPECT_EQ(host_.RunAsync("never", ""), "");
  EXPECT_NE(host_.GetError().Number, "0");
  EXPECT_EQ(host_.RunAsync("sandboxLoops", ""), "");
  EXPECT_EQ(host_.GetError().Description,
            "the sandboxed code was stopped after 2 s");
  // A promise job that runs away is stopped at the run's own limit.
  EXPECT_EQ(host_.RunAsync("loops", ""), "");
  EXPECT_EQ(host_.GetError().Number, FormatNumber(kErrorTimedOut));
  EXPECT_EQ(host_.RunAsync("twice", "c"), "cc");
}

// The deobfuscator's script from its bytecode made ahead, as the build
// makes it for the real one.
class WebcrackBytecodeTest : public ::testing::Test {
 protected:
  static constexpr std::string_view kScript =
      "var WC = {\n"
      "  add: function add(a, b) { return a + b; },\n"
      "  flip: function (s) { return s.split('').reverse().join(''); },\n"
      "};";
  // What the tests read of WC once a host loaded it: results of both
  // functions and the source text of one.
  static constexpr std::string_view kUse =
      "brambleLoadWebcrack(); WC.add(40, 2) + ' ' + WC.flip('abc') + ' ' + "
      "WC.add.toString()";

  // The bytecode of kScript, recorded after `warm_up` ran.
  static std::string Record(std::string_view warm_up) {
    ScriptHost maker;
    maker.Init();
    maker.RecordWebcrackBytecode();
    EXPECT_TRUE(maker.DefineDecoderNatives(kScript));
    maker.ExecuteStatement(warm_up);
    EXPECT_EQ(maker.GetError().Number, "0") << maker.GetError().Description;
    EXPECT_EQ(ScriptHost::LastWebcrackOrigin(), WebcrackOrigin::kSource);
    std::string bytecode = maker.FinishWebcrackBytecode();
    maker.Destroy();
    return bytecode;
  }

  // kUse in a host given `bytecode`; `origin` receives where it took the
  // script from.
  static std::string Use(std::string_view bytecode, WebcrackOrigin* origin) {
    ScriptHost host;
    host.Init();
    EXPECT_TRUE(host.DefineDecoderNatives(kScript, bytecode));
    const std::string used = host.Eval(kUse);
    EXPECT_EQ(host.GetError().Number, "0") << host.GetError().Description;
    *origin = ScriptHost::LastWebcrackOrigin();
    host.Destroy();
    return used;
  }
};

TEST_F(WebcrackBytecodeTest, BytecodeGivesWhatTheTextGives) {
  const std::string expected = "42 cba function add(a, b) { return a + b; }";
  WebcrackOrigin origin;
  EXPECT_EQ(Use("", &origin), expected);
  EXPECT_EQ(origin, WebcrackOrigin::kSource);
  // Recorded with a function run and one not run, and with none run: the
  // script's text stays with its bytecode for what is compiled later and
  // for a function's text.
  for (const char* warm_up :
       {"brambleLoadWebcrack(); WC.add(1, 2)", "brambleLoadWebcrack()"}) {
    const std::string bytecode = Record(warm_up);
    ASSERT_FALSE(bytecode.empty()) << warm_up;
    EXPECT_EQ(Use(bytecode, &origin), expected) << warm_up;
    EXPECT_EQ(origin, WebcrackOrigin::kBytecode) << warm_up;
  }
  // Finished without a load, there is nothing to give.
  ScriptHost idle;
  idle.Init();
  idle.RecordWebcrackBytecode();
  EXPECT_EQ(idle.FinishWebcrackBytecode(), "");
  idle.Destroy();
}

TEST_F(WebcrackBytecodeTest, BytecodeTheEngineRefusesFallsBackToTheText) {
  const std::string good = Record("brambleLoadWebcrack(); WC.add(1, 2)");
  ASSERT_GT(good.size(), 64u);
  // Made by another build of the engine's library: the build id that
  // starts the bytecode differs (its length, then its characters).
  std::string other_build = good;
  other_build[6] ^= 0x20;
  std::string longer_id = good;
  longer_id[0] ^= 0x01;
  // Not where bytecode may start: the engine reads it in 4-byte units.
  const std::string shifted = " " + good;
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"cut in half", std::string_view(good).substr(0, good.size() / 2)},
      {"cut after its header", std::string_view(good).substr(0, 40)},
      {"build id", other_build},
      {"build id length", longer_id},
      {"misaligned", std::string_view(shifted).substr(1)},
      {"the script's text", kScript},
  };
  for (const auto& [label, bytecode] : cases) {
    WebcrackOrigin origin;
    EXPECT_EQ(Use(bytecode, &origin),
              "42 cba function add(a, b) { return a + b; }")
        << label;
    EXPECT_EQ(origin, WebcrackOrigin::kSource) << label;
  }
}

}  // namespace
}  // namespace bramble
