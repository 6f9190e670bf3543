// The decoder on javascript-obfuscator output made at test time by the real
// tool (the pinned npm package, run by Node.js).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/script_error.h"
#include "host/script_host.h"
#include "scripts/run_unpacker.h"
#include "tests/cli/run_program.h"
#include "tests/scripts/sample_results.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kObfuscate =
    std::string(BRAMBLE_SOURCE_DIR) + "/tests/scripts/obfuscate.js";

std::string Obfuscate(const std::string& source, const std::string& options) {
  const ProgramOutcome made =
      RunProgram(BRAMBLE_NODE, {kObfuscate, options}, source);
  EXPECT_EQ(made.status, 0) << made.err;
  return TextFromUtf8(made.out);  // Node writes UTF-8
}

// The name of the function that holds the string array.
std::string StringArrayFunction(const std::string& code) {
  static const std::regex array_function(
      R"(function ([^\s(]*_0x[0-9a-f]+)\(\) *\{ *(var|const|let) _0x[0-9a-f]+ *= *\[)");
  std::smatch match;
  return std::regex_search(code, match, array_function) ? match[1].str() : "";
}

struct Sample {
  std::string name;
  std::string options;               // javascript-obfuscator's, as JSON
  std::string source;                // defines results()
  std::vector<std::string> strings;  // must be literals again
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"default preset",
       R"({"optionsPreset": "default", "seed": 7})",
       "function greet(name) { return 'Hello, ' + name + '!'; }\n"
       "function results() { return [greet('Ann'), greet('Bo').length]; }",
       {"Hello, ", "Ann"}},
      {"low preset",
       R"({"optionsPreset": "low-obfuscation", "seed": 7})",
       "var colours = ['crimson', 'teal', 'ochre'];\n"
       "function pick(i) { return colours[i % colours.length].toUpperCase(); "
       "}\n"
       "function results() { return [pick(4), pick(2)]; }",
       {"crimson", "ochre"}},
      {"medium preset",
       R"({"optionsPreset": "medium-obfuscation", "seed": 7})",
       "var shop = {title: 'Corner shop',\n"
       "  price: function (n) { return n * 3 + ' coins'; }};\n"
       "function results() { return [shop.title, shop.price(7)]; }",
       {"Corner shop", " coins"}},
      {"high preset",
       R"({"optionsPreset": "high-obfuscation", "seed": 7})",
       "function classify(n) {\n"
       "  if (n < 0) return 'negative';\n"
       "  if (n === 0) return 'zero';\n"
       "  return n % 2 ? 'odd' : 'even';\n}\n"
       "function results() { return [-3, 0, 5, 8].map(classify); }",
       {"negative", "zero", "odd", "even"}},
      {"base64 strings",
       R"({"seed": 7, "stringArrayThreshold": 1,
           "stringArrayEncoding": ["base64"]})",
       "function wrap(tag, text) {\n"
       "  return '<' + tag + '>' + text + '</' + tag + '>';\n}\n"
       "function results() { return [wrap('em', 'quiet'), wrap('b', 'loud')]; "
       "}",
       {"quiet", "loud", "</"}},
      {"rc4 strings",
       R"({"seed": 7, "stringArrayThreshold": 1,
           "stringArrayEncoding": ["rc4"]})",
       "function count(text) {\n"
       "  var vowels = 0;\n"
       "  for (var c of text) if ('aeiou'.indexOf(c) >= 0) vowels++;\n"
       "  return vowels + ' vowels in ' + text;\n}\n"
       "function results() { return [count('obfuscation'), count('rhythm')]; }",
       {"aeiou", " vowels in ", "rhythm"}},
      {"wrapper functions",
       R"({"seed": 7, "stringArrayThreshold": 1,
           "stringArrayWrappersType": "function",
           "stringArrayWrappersCount": 2,
           "stringArrayWrappersChainedCalls": true})",
       "function format(d) { return d.year + '-' + d.month; }\n"
       "function results() {\n"
       "  var out = [];\n"
       "  out.push(format({year: 2024, month: 'May'}));\n"
       "  out.push('done');\n"
       "  return out;\n}",
       {"May", "done"}},
      {"split strings",
       R"({"seed": 7, "stringArrayThreshold": 1, "splitStrings": true,
           "splitStringsChunkLength": 4})",
       "function banner() { return 'a rather long sentence to split'; }\n"
       "function results() { return [banner(), banner().split(' ').length]; }",
       {"a rather long sentence to split"}},
      {"dead code",
       R"({"seed": 7, "stringArrayThreshold": 1, "deadCodeInjection": true,
           "deadCodeInjectionThreshold": 1})",
       "function fizz(n) {\n"
       "  return n % 15 === 0 ? 'FizzBuzz' : n % 3 === 0 ? 'Fizz'\n"
       "      : n % 5 === 0 ? 'Buzz' : String(n);\n}\n"
       "function results() {\n"
       "  var r = [];\n"
       "  for (var i = 1; i <= 15; i++) r.push(fizz(i));\n"
       "  return r;\n}",
       {"FizzBuzz", "Fizz", "Buzz"}},
      {"control-flow flattening",
       R"({"seed": 7, "stringArrayThreshold": 1,
           "controlFlowFlattening": true,
           "controlFlowFlatteningThreshold": 1})",
       "function steps(x) {\n"
       "  var log = [];\n"
       "  log.push('start');\n"
       "  x = x * 2;\n"
       "  log.push('doubled ' + x);\n"
       "  x = x - 1;\n"
       "  log.push('less one ' + x);\n"
       "  return log.join('; ');\n}\n"
       "function results() { return [steps(5), steps(-1)]; }",
       {"start", "doubled ", "less one ", "; "}},
      // As sites run it: names with a prefix of their own, indexes written
      // as hex strings ('0x1c'), calls through a chain of wrappers.
      {"prefixed names and hex-string indexes",
       R"({"seed": 3, "stringArrayThreshold": 1,
           "identifiersPrefix": "自定义",
           "stringArrayIndexesType": ["hexadecimal-numeric-string"],
           "stringArrayCallsTransform": true,
           "stringArrayCallsTransformThreshold": 1})",
       "function label(n) { return n < 0 ? 'below' : 'above'; }\n"
       "function results() { return [label(-1), label(2), 'end'.length]; }",
       {"below", "above", "end"}},
  };
  return samples;
}

TEST(DeobfuscateTest, ObfuscatorOutputComesBackReadableWithTheSameResults) {
  // A leftover decoder call: a hex-named function on a number literal.
  static const std::regex decoder_call(
      R"(_0x[0-9a-f]+\(\s*-?(0x[0-9a-f]+|[0-9]+)\s*[,)])");
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(sample.source);
    ASSERT_FALSE(expected.empty());
    const std::string obfuscated = Obfuscate(sample.source, sample.options);
    const std::string array_function = StringArrayFunction(obfuscated);
    ASSERT_FALSE(array_function.empty()) << obfuscated.substr(0, 300);

    // Through the whole decoder: it has to see the obfuscator's marks.
    const Unpacked result = RunUnpacker(obfuscated);
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, TextFromUtf8("1 段 javascript-obfuscator"));
    const std::string& decoded = result.text;
    EXPECT_EQ(Results(decoded), expected) << decoded.substr(0, 2000);
    for (const std::string& text : sample.strings) {
      EXPECT_TRUE(HasLiteral(decoded, text)) << text << "\n"
                                             << decoded.substr(0, 2000);
    }
    EXPECT_EQ(decoded.find(array_function), std::string::npos)
        << decoded.substr(0, 2000);
    EXPECT_FALSE(std::regex_search(decoded, decoder_call))
        << decoded.substr(0, 2000);
  }
}

// Names as obfuscator.io's site also offers them (short, or with a prefix
// of the site's user): no `_0x` names, and maybe none of the tool's other
// marks but its string array function. One source, several option sets;
// the report names the tool.
TEST(DeobfuscateTest, MangledNamesComeBackWithNothingLeft) {
  const std::string source =
      "var words = {zero: 'nothing', one: 'single', two: 'a pair',\n"
      "  many: 'a crowd'};\n"
      "function count(n) {\n"
      "  return n === 0 ? words.zero : n === 1 ? words.one\n"
      "      : n === 2 ? words.two : words.many;\n}\n"
      "function label(n) { return n < 0 ? 'below zero' : 'above zero'; }\n"
      "var shop = {title: 'Corner shop',\n"
      "  price: function (n) { return n * 3 + ' coins'; }};\n"
      "function results() {\n"
      "  return [label(-1), label(2), shop.title, shop.price(7),\n"
      "          [0, 1, 2, 5].map(count).join(', '), 'end'.length,\n"
      "          typeof shop.missing];\n}";
  const std::string expected = Results(source);
  ASSERT_FALSE(expected.empty());
  const std::string mangled =
      R"("seed": 1, "compact": true, "simplify": true, "stringArrayThreshold": 1,
         "identifierNamesGenerator": "mangled", )";
  const struct {
    std::string name;
    std::string options;
  } cases[] = {
      // Every call's arguments read off an object of keys (`d(k.c)`),
      // and aliases of aliases of the decoder.
      {"calls through objects of keys",
       "{" + mangled + R"("stringArrayRotate": false,
         "stringArrayCallsTransform": true, "stringArrayCallsTransformThreshold": 1})"},
      // Names that begin with Chinese letters.
      {"a prefix of the user's own, rc4",
       "{" + mangled +
           R"("identifiersPrefix": "自定义", "stringArrayRotate": false,
         "stringArrayEncoding": ["rc4"], "stringArrayCallsTransform": true,
         "stringArrayCallsTransformThreshold": 1})"},
      // Every string escaped, the alphabet of rc4 among them.
      {"escaped strings, rc4", "{" + mangled + R"("stringArrayRotate": false,
         "stringArrayEncoding": ["rc4"], "unicodeEscapeSequence": true})"},
      // Wrappers in code that never runs, which nothing calls once the
      // strings are back; offsets read off objects of keys.
      {"wrappers among dead code",
       "{" + mangled + R"("stringArrayRotate": false,
         "stringArrayWrappersType": "function", "stringArrayWrappersCount": 2,
         "stringArrayCallsTransform": true, "stringArrayCallsTransformThreshold": 0.5,
         "deadCodeInjection": true, "deadCodeInjectionThreshold": 1})"},
  };
  // The store that hands itself back: `a = function () { return m; };`.
  static const std::regex store(
      R"(=\s*function\s*\(\)\s*\{\s*return\s+[^\s;}]+;?\s*\})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string obfuscated = Obfuscate(source, c.options);
    ASSERT_TRUE(std::regex_search(obfuscated, store)) << obfuscated;
    const Unpacked result = RunUnpacker(obfuscated);
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, TextFromUtf8("1 段 javascript-obfuscator"));
    EXPECT_EQ(Results(result.text), expected) << result.text;
    for (const char* text :
         {"a crowd", "below zero", "Corner shop", " coins"}) {
      EXPECT_TRUE(HasLiteral(result.text, text)) << text << "\n" << result.text;
    }
    EXPECT_FALSE(std::regex_search(result.text, store)) << result.text;
  }
}

// js-beautify's JavaScript beautifier under flattening of every block, dead
// code and the self-defending guard: webcrack cannot inline the helper
// objects around the guard's controller, and so leaves the guard, which
// hangs the code once it is reformatted. The report must say so.
TEST(DeobfuscateTest, AGuardWebcrackLeavesIsCountedAsLeft) {
  std::ifstream in(std::string(BRAMBLE_SOURCE_DIR) +
                   "/node_modules/js-beautify/js/lib/beautify.js");
  std::stringstream library;
  library << in.rdbuf();
  ASSERT_FALSE(library.str().empty());
  const std::string obfuscated =
      Obfuscate(TextFromUtf8(library.str()),
                R"({"seed": 115, "compact": false, "simplify": true,
          "stringArrayThreshold": 1, "stringArrayIndexShift": true,
          "stringArrayIndexesType": ["hexadecimal-numeric-string"],
          "stringArrayShuffle": false, "controlFlowFlattening": true,
          "controlFlowFlatteningThreshold": 1, "deadCodeInjection": true,
          "deadCodeInjectionThreshold": 0.4, "splitStrings": true,
          "splitStringsChunkLength": 3, "transformObjectKeys": true,
          "identifierNamesGenerator": "mangled", "selfDefending": true,
          "identifiersPrefix": "自定义"})");
  const Unpacked result = RunUnpacker(obfuscated);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary,
            TextFromUtf8("1 段 javascript-obfuscator，仍有 1 处未能还原"));
}

TEST(DeobfuscateTest, ADecoderThatNeverEndsIsStoppedAndReported) {
  const Sample& sample = Samples().front();
  std::string looping = Obfuscate(sample.source, sample.options);
  // The string array's rotation runs until a sum over its entries meets
  // this number: make it one that is never met.
  static const std::regex rotation_target(
      R"(\}\((_0x[0-9a-f]+), *0x[0-9a-f]+\)\))");
  ASSERT_TRUE(std::regex_search(looping, rotation_target));
  looping = std::regex_replace(looping, rotation_target, "}($1,0x7ffffff0))");

  const Unpacked stopped = RunUnpacker(looping);
  EXPECT_EQ(stopped.text, "");
  EXPECT_NE(stopped.error.Number, "0");
  EXPECT_EQ(stopped.error.Description,
            "the sandboxed code was stopped after 2 s");

  // The engine and the decoder go on working.
  ScriptHost host;
  host.Init();
  EXPECT_EQ(host.Eval("6 * 7"), "42");
  host.Destroy();
  const Unpacked again = RunUnpacker(Obfuscate(sample.source, sample.options));
  EXPECT_EQ(again.error.Number, "0") << again.error.Description;
  EXPECT_EQ(Results(again.text), Results(sample.source));
}

}  // namespace
}  // namespace bramble
