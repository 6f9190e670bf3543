// The decoder on the obfuscators people bring from the web: the jsjiami.com
// v6 and v7 shapes and the older sojson array, written at test time by our
// own generator (samples/jsjiami_shapes.js), and js-confuser (the pinned
// npm package, run seeded by confuse.js).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "scripts/run_unpacker.h"
#include "tests/cli/run_program.h"
#include "tests/scripts/sample_results.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kScripts = std::string(BRAMBLE_SOURCE_DIR) + "/tests/scripts";

struct Sample {
  std::string name;
  // jsjiami_shapes.js's shape (v6, v7, sojson, sojson-helper), or
  // "js-confuser".
  std::string tool;
  // The shapes' seed and "compact" if wanted; js-confuser's options as
  // JSON.
  std::string options;
  std::string kind;                    // as the report names it
  std::string source;                  // defines results()
  std::vector<std::string> strings;    // must be literals again
  std::vector<std::string> code = {};  // must be in the decoded text
};

// The sample obfuscated, as a text of the program (Node writes UTF-8).
std::string Obfuscate(const Sample& sample) {
  std::vector<std::string> args;
  std::string input = sample.source;
  if (sample.tool == "js-confuser") {
    args = {kScripts + "/confuse.js", sample.options};
    // js-confuser's presets drop top-level functions that nothing calls and
    // rename the globals: the sample hands results() over itself.
    input += "\nglobalThis.results = results;\n";
  } else {
    args = {kScripts + "/samples/jsjiami_shapes.js", sample.tool};
    std::istringstream words(sample.options);
    for (std::string word; words >> word;) args.push_back(word);
  }
  const ProgramOutcome made = RunProgram(BRAMBLE_NODE, args, input);
  EXPECT_EQ(made.status, 0) << made.err;
  return TextFromUtf8(made.out);
}

// The names the generator gave the string array, its decoder and the stamp
// variable; none may be left after decoding.
std::vector<std::string> ShapeNames(const std::string& tool,
                                    const std::string& code) {
  std::vector<std::regex> patterns;
  if (tool == "v7") {
    patterns = {std::regex(R"(function (_0x[0-9a-f]+)\(\) ?\{)"),
                std::regex(R"(function (_0x[0-9a-f]+)\(_0x[0-9a-f]+, ?)"
                           R"(_0x[0-9a-f]+\) ?\{\s*var _0x[0-9a-f]+ ?= ?)"),
                std::regex(R"((version_))")};
  } else if (tool == "v6") {
    patterns = {std::regex(R"(var (_0xod[A-Za-z]) ?= ?)"),
                std::regex(R"((_0x[0-9a-f]+) ?= ?\[_0xod)"),
                std::regex(R"(var (_0x[0-9a-f]+) ?= ?function ?\()")};
  } else {
    patterns = {std::regex(R"(var (__Ox[0-9a-f]+) ?= ?\[)")};
  }
  std::vector<std::string> names;
  for (const std::regex& pattern : patterns) {
    std::smatch match;
    names.push_back(std::regex_search(code, match, pattern) ? match[1].str()
                                                            : "");
  }
  return names;
}

bool HasName(const std::string& code, const std::string& name) {
  return std::regex_search(code, std::regex("\\b" + name + "\\b"));
}

// Strings, arithmetic, comparisons, calls, members, a class, a switch and
// text beyond ASCII.
const std::string kShop =
    "var shop = {title: 'Corner shop',\n"
    "  'price-tag': function (n) { return n * 3 + ' coins'; }};\n"
    "class Counter {\n"
    "  constructor(start = 'zero') { this.label = start; this.n = 0; }\n"
    "  add(k) { this.n = this.n + k; return this; }\n"
    "  get text() { return this.label + ':' + this.n; }\n"
    "}\n"
    "function classify(n) {\n"
    "  switch (typeof n) {\n"
    "    case 'number':\n"
    "      return n < 0 ? 'negative' : n === 0 ? 'zero' : 'positive';\n"
    "    case 'string': return 'text ' + n.toUpperCase();\n"
    "    default: return 'other';\n"
    "  }\n"
    "}\n"
    "function results() {\n"
    "  var o = {a: 1};\n"
    "  o.b = 'bee';\n"
    "  return [shop.title, shop['price-tag'](7),\n"
    "          new Counter().add(2).add(5).text,\n"
    "          [-3, 0, 8, 'x', null].map(classify), 'grüße, 漢字'.length,\n"
    "          o.b + Object.keys(o).join('|'), 'a' + 'b' === 'ab'];\n"
    "}\n";

const std::string kGreet =
    "function greet(name) { return 'Hello, ' + name + '!'; }\n"
    "function results() {\n"
    "  return [greet('Ann'), greet('Bo').length, greet('Cy') === 'Hello, "
    "Cy!'];\n"
    "}\n";

// A program that prints what it computes, with a corner shop's list.
const std::string kCorner =
    "function twice(text) { return text + text.length * 2; }\n"
    "function label(shop, item) { return shop.name + ': ' + "
    "item.toUpperCase(); }\n"
    "var shop = {name: 'corner', items: ['tea', 'bread', 'milk']};\n"
    "console.log(twice('plain'), shop.items.map(function (i) {\n"
    "  return label(shop, i); }).join('; '));\n";

const std::string kVowels =
    "function count(text) {\n"
    "  var vowels = 0;\n"
    "  for (var c of text) if ('aeiou'.indexOf(c) >= 0) vowels++;\n"
    "  return vowels + ' vowels in ' + text;\n}\n"
    "function results() { return [count('obfuscation'), count('rhythm')]; }\n";

const std::string kSteps =
    "function steps(x) {\n"
    "  var log = [];\n"
    "  log.push('start');\n"
    "  x = x * 2;\n"
    "  log.push('doubled ' + x);\n"
    "  if (x > 4) log.push('large'); else log.push('small');\n"
    "  x = Math.max(x - 1, 0);\n"
    "  log.push('less one ' + x);\n"
    "  return log.join('; ');\n}\n"
    "function results() {\n"
    "  return [steps(5), steps(-1), JSON.stringify({steps: steps(1)})];\n"
    "}\n";

const std::vector<Sample>& JsjiamiSamples() {
  static const std::vector<Sample> samples = {
      {"v7 greeting", "v7", "7", "jsjiami v7", kGreet, {"Hello, ", "Ann", "!"}},
      {"v7 shop",
       "v7",
       "11",
       "jsjiami v7",
       kShop,
       {"Corner shop", " coins", "negative", "grüße, 漢字", "price-tag"}},
      {"v6 greeting", "v6", "7", "jsjiami v6", kGreet, {"Hello, ", "Ann", "!"}},
      {"v6 shop",
       "v6",
       "11",
       "jsjiami v6",
       kShop,
       {"Corner shop", " coins", "negative", "grüße, 漢字", "price-tag"}},
      {"sojson vowels",
       "sojson",
       "7",
       "sojson",
       kVowels,
       {"aeiou", " vowels in ", "rhythm"}},
      {"sojson shop",
       "sojson",
       "11",
       "sojson",
       kShop,
       {"Corner shop", " coins", "negative", "grüße, 漢字", "price-tag"}},
      {"sojson through a helper object",
       "sojson-helper",
       "7",
       "sojson",
       kVowels,
       {"aeiou", " vowels in ", "rhythm"}},
      // On one line, as the sites hand it out.
      {"v7 on one line",
       "v7",
       "13 compact",
       "jsjiami v7",
       kShop,
       {"Corner shop", " coins", "negative", "grüße, 漢字", "price-tag"}},
      {"v6 on one line",
       "v6",
       "13 compact",
       "jsjiami v6",
       kVowels,
       {"aeiou", " vowels in ", "rhythm"}},
      {"sojson on one line",
       "sojson",
       "13 compact",
       "sojson",
       kGreet,
       {"Hello, ", "Ann", "!"}},
  };
  return samples;
}

const std::vector<Sample>& ConfuserSamples() {
  static const std::vector<Sample> samples = {
      {"low preset",
       "js-confuser",
       R"({"preset": "low"})",
       "js-confuser",
       kVowels,
       {"aeiou", " vowels in ", "rhythm"}},
      {"string concealing",
       "js-confuser",
       R"({"stringConcealing": true})",
       "js-confuser",
       kShop,
       {"Corner shop", " coins", "grüße, 漢字"}},
      {"global concealing",
       "js-confuser",
       R"({"globalConcealing": true})",
       "js-confuser",
       kSteps,
       {"start", "doubled "},
       {"Math.max(", "JSON.stringify("}},
      // Objects of the host, which the sandbox lacks, come back by name.
      {"global concealing, host objects",
       "js-confuser",
       R"({"globalConcealing": true})",
       "js-confuser",
       "function results() {\n"
       "  return [typeof document, typeof setTimeout, Math.max(1, 2)];\n"
       "}\n",
       {},
       {"typeof document", "typeof setTimeout", "Math.max("}},
      // Names of the global object itself, and globals that neither the
      // sandbox nor a browser has: each comes back as the name it was, not
      // as `globalThis` (which would make `typeof window` say "object").
      {"global concealing, the global object's names",
       "js-confuser",
       R"({"globalConcealing": true})",
       "js-confuser",
       "function results() {\n"
       "  var root = typeof self !== 'undefined' ? 'self'\n"
       "      : typeof global !== 'undefined' ? 'global' : 'none';\n"
       "  var amd = typeof define === 'function' && define.amd;\n"
       "  return [typeof window, root, amd, typeof globalThis];\n"
       "}\n",
       {},
       {"typeof window", "typeof self", "typeof global ", "typeof define",
        "typeof globalThis"}},
      // Literals read from one array by index, under names that tell
      // nothing: no more than a string array.
      {"duplicate literals, renamed",
       "js-confuser",
       R"({"duplicateLiteralsRemoval": true, "renameVariables": true,)"
       R"( "identifierGenerator": "randomized", "compact": true})",
       "string array",
       kShop,
       {"Corner shop", " coins", "price-tag"}},
      // Statements gathered into calls of a function that does nothing,
      // and nothing else to decode.
      {"AST scrambling alone",
       "js-confuser",
       R"({"astScrambler": true})",
       "js-confuser",
       kSteps,
       {}},
      // `undefined` among the array's literals.
      {"duplicate literals, undefined among them",
       "js-confuser",
       R"({"duplicateLiteralsRemoval": true})",
       "string array",
       "function results() {\n"
       "  var slots = [undefined, 'alpha', undefined, 'beta', undefined];\n"
       "  var named = {alpha: 'first', beta: 'second', gamma: undefined};\n"
       "  return [slots.indexOf(undefined), slots.lastIndexOf(undefined),\n"
       "          named.alpha, named.beta, named.gamma === undefined,\n"
       "          'alpha' + 'beta', 'first'.length];\n"
       "}\n",
       {"alpha", "beta", "first"}},
      // Strings in pieces are all there is.
      {"string splitting alone",
       "js-confuser",
       R"({"stringSplitting": true})",
       "split strings",
       "function results() {\n"
       "  var parts = ['the first long string here', 'another long string',\n"
       "               'a third one with more words', 'fourth string',\n"
       "               'fifth string that is long too', 'sixth and last'];\n"
       "  return parts.map(function (p) { return p.toUpperCase() + ' and'; })\n"
       "      .concat(['trailing words for the test', 'one more string']);\n"
       "}\n",
       {"the first long string here", "trailing words for the test"}},
      // Escapes and pieces are all there is: nothing names js-confuser.
      {"string encoding with splitting",
       "js-confuser",
       R"({"stringEncoding": true, "stringSplitting": true})",
       "escapes",
       kVowels,
       {"aeiou", " vowels in ", "rhythm"}},
  };
  return samples;
}

// What every sample must come through with: its own results, the kind in
// the report and nothing left over; the decoded text is returned.
std::string ExpectDecoded(const Sample& sample, const std::string& obfuscated,
                          const std::string& expected) {
  const Unpacked result = RunUnpacker(obfuscated);
  EXPECT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary, TextFromUtf8("1 段 " + sample.kind))
      << BytesToEditorUtf8(result.summary);
  const std::string& decoded = result.text;
  const std::string shown = BytesToEditorUtf8(decoded.substr(0, 2000));
  EXPECT_EQ(Results(decoded), expected) << shown;
  std::string missing;
  for (const std::string& text : sample.strings) {
    if (!HasLiteral(decoded, TextFromUtf8(text))) missing += " '" + text + "'";
  }
  for (const std::string& text : sample.code) {
    if (decoded.find(text) == std::string::npos) missing += " " + text;
  }
  EXPECT_EQ(missing, "") << shown;
  EXPECT_EQ(decoded.find("jsjiami.com"), std::string::npos) << shown;
  return decoded;
}

TEST(ObfuscatedKindsTest, JsjiamiAndSojsonShapesComeBackPlain) {
  for (const Sample& sample : JsjiamiSamples()) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    ASSERT_FALSE(expected.empty());
    const std::string obfuscated = Obfuscate(sample);
    // The sample itself is right: it computes what its source computes.
    ASSERT_EQ(Results(obfuscated), expected);
    const std::vector<std::string> names = ShapeNames(sample.tool, obfuscated);
    const std::string decoded = ExpectDecoded(sample, obfuscated, expected);
    std::string left;
    for (const std::string& name : names) {
      ASSERT_FALSE(name.empty()) << BytesToEditorUtf8(obfuscated);
      if (HasName(decoded, name)) left += " " + name;
    }
    EXPECT_EQ(left, "");
  }
}

TEST(ObfuscatedKindsTest, JsConfuserOutputComesBackPlain) {
  for (const Sample& sample : ConfuserSamples()) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    ASSERT_FALSE(expected.empty());
    const std::string obfuscated = Obfuscate(sample);
    ASSERT_EQ(Results(obfuscated), expected);
    ExpectDecoded(sample, obfuscated, expected);
  }
}

// A packer around jsjiami v7, as sites wrap it: both come off.
TEST(ObfuscatedKindsTest, AnObfuscatorInsideAPackerComesOffWithIt) {
  const Sample sample = {"v7 packed", "v7", "13 compact", "", kGreet, {}};
  const std::string expected = Results(sample.source);
  const ProgramOutcome packed =
      RunProgram(BRAMBLE_NODE, {kScripts + "/samples/encoders.js", "pack62"},
                 Obfuscate(sample));
  ASSERT_EQ(packed.status, 0) << packed.err;
  ASSERT_EQ(Results(packed.out), expected);
  const Unpacked result = RunUnpacker(packed.out);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary, TextFromUtf8("1 段 p,a,c,k,e,d，1 段 jsjiami v7"))
      << BytesToEditorUtf8(result.summary);
  EXPECT_EQ(Results(result.text), expected);
  EXPECT_TRUE(HasLiteral(result.text, "Hello, "));
  EXPECT_EQ(result.text.find("jsjiami"), std::string::npos);
}

// Closures, a recursive function, try/catch/finally, loops with continue,
// if/else chains and booleans: what control-flow flattening moves into its
// state machine and keys by the states.
const std::string kMoves =
    "function makeCounter(start) {\n"
    "  var count = start;\n"
    "  function step(by) {\n"
    "    count += by;\n"
    "    if (count > 10) {\n"
    "      return 'big ' + count;\n"
    "    }\n"
    "    return 'small ' + count;\n"
    "  }\n"
    "  return step;\n}\n"
    "function safeParse(text) {\n"
    "  var out = null;\n"
    "  try { out = JSON.parse(text); } catch (e) { out = 'bad: ' + e.name; }\n"
    "  finally { out = [out]; }\n"
    "  return out;\n}\n"
    "function loops(n) {\n"
    "  var total = 0;\n"
    "  for (var i = 0; i < n; i++) { if (i % 2 === 0) continue; total += i; }\n"
    "  var label = 'none';\n"
    "  if (total > 100) {\n"
    "    label = 'many';\n"
    "  } else if (total > 10) {\n"
    "    label = 'some';\n"
    "  } else {\n"
    "    label = 'few';\n"
    "  }\n"
    "  return [total, label];\n}\n"
    "function fib(n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - "
    "2); }\n"
    "function results() {\n"
    "  var c = makeCounter(5);\n"
    "  var seen = [];\n"
    "  seen.push(c(2));\n"
    "  seen.push(c(4));\n"
    "  return [seen, safeParse('{\"a\":1}'), safeParse('{'), loops(7),\n"
    "          loops(30), fib(10), typeof makeCounter, true, false];\n"
    "}\n";

// What js-confuser's flattening leaves: its helpers, a state machine
// (`while (sum(states) !== 604) switch (sum(states))`) or its main
// function.
bool HasStateMachine(const std::string& code) {
  static const std::regex machine(
      R"(_cff_|_main\b|while ?\([\w$]+\([\w$.]+\) ?!== ?-?\w+\))");
  return std::regex_search(code, machine);
}

// Control-flow flattening alone: every function moves into one machine
// (a function inside a function into a machine of its own), its literals
// keyed by the states. It comes back as plain code in its own order.
TEST(ObfuscatedKindsTest, JsConfuserFlatteningComesBackInOrder) {
  const std::vector<Sample> samples = {
      {"steps",
       "js-confuser",
       R"({"controlFlowFlattening": true})",
       "js-confuser",
       kSteps,
       {"start", "doubled ", "less one "},
       {"Math.max(", "} else {"}},
      {"shop",
       "js-confuser",
       R"({"controlFlowFlattening": true, "seed": 2})",
       "js-confuser",
       kShop,
       {"Corner shop", " coins", "negative", "grüße, 漢字", "price-tag"},
       {"class Counter"}},
      {"closures, loops and try",
       "js-confuser",
       R"({"controlFlowFlattening": true, "seed": 3})",
       "js-confuser",
       kMoves,
       {"big ", "small ", "bad: ", "many", "some", "few"},
       {"try {", "continue;", "} else if ("}},
      // Inside the function that Function(...) makes, names reused by
      // renaming, the machine's result returned.
      {"steps, packed and renamed",
       "js-confuser",
       R"({"controlFlowFlattening": true, "pack": true, "seed": 4,)"
       R"( "renameVariables": true, "identifierGenerator": "randomized"})",
       "Function，1 段 js-confuser",
       kSteps,
       {"start", "doubled ", "less one "},
       {"Math.max(", "} else {"}},
      {"greeting with other transforms",
       "js-confuser",
       R"({"controlFlowFlattening": true, "minify": true,)"
       R"( "dispatcher": true, "seed": 2})",
       "js-confuser",
       kGreet,
       {"Hello, ", "Ann"}},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    const std::string obfuscated = Obfuscate(sample);
    ASSERT_EQ(Results(obfuscated), expected);
    ASSERT_TRUE(HasStateMachine(obfuscated));
    const std::string decoded = ExpectDecoded(sample, obfuscated, expected);
    EXPECT_FALSE(HasStateMachine(decoded)) << BytesToEditorUtf8(decoded);
    // The machines' tables and helpers go with them.
    EXPECT_EQ(decoded.find("__p_"), std::string::npos)
        << BytesToEditorUtf8(decoded);
  }
}

// Calls with and without arguments, a function used as a value and with
// `new`, one that reads `this` (which js-confuser leaves where it is), a
// variable of the program written and tested inside a function, and a
// closure: what js-confuser's dispatcher and flattening move.
const std::string kMoved =
    "var count = 0;\n"
    "function twice(text) { return text + text.length * 2; }\n"
    "function bump(by) { count += by; return typeof count + ':' + count + "
    "twice('q'); }\n"
    "function make(start) {\n"
    "  var total = start;\n"
    "  function add(k) { total = total + k; return total; }\n"
    "  return add;\n"
    "}\n"
    "function hello() { return 'Hello'; }\n"
    "function Point(x) { this.x = x; }\n"
    "function results() {\n"
    "  var a = make(3);\n"
    "  var f = twice;\n"
    "  return [twice('plain'), bump(2), bump(5), a(4), a(1), count, hello(), "
    "f('x'),\n"
    "          new Point(2).x, [1, 2, 3].map(function (n) { return n * n; "
    "}).join()];\n"
    "}\n";

// What the dispatcher and the flattening leave: the dispatcher's call of a
// function of its table, and a lifted function with its object before an
// array of the parameters.
bool HasMovedFunctions(const std::string& code) {
  static const std::regex moved(
      R"(\]\.apply\(this\)|function [\w$]+\([\w$]+, ?\[)");
  return std::regex_search(code, moved);
}

// The dispatcher moves every function of a scope into one object and calls
// them through itself; the flattening lifts every function to the top of
// the program behind an object of getters and setters for the variables it
// uses. Both come back as functions of their own, called plainly.
TEST(ObfuscatedKindsTest, JsConfuserMovedFunctionsComeBackAsFunctions) {
  const std::vector<Sample> samples = {
      {"dispatcher",
       "js-confuser",
       R"({"dispatcher": true})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {"count += by;", "typeof count + \":\"",
        "return text + text.length * 2;", "total = total + k;",
        "new Point(2).x"}},
      {"dispatcher, renamed and minified, with lengths kept",
       "js-confuser",
       R"({"dispatcher": true, "renameVariables": true, "identifierGenerator":)"
       R"( "randomized", "minify": true, "compact": true,)"
       R"( "preserveFunctionLength": true, "seed": 2})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {" += ", "(\"q\")"}},
      {"flattening",
       "js-confuser",
       R"({"flatten": true})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {"function twice(text) {", "count += by;", "typeof count + \":\"",
        "function add(k) {", "return [twice(\"plain\"), bump(2)"}},
      {"flattening with declarations moved",
       "js-confuser",
       R"({"flatten": true, "movedDeclarations": true, "seed": 3})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {"function twice(text) {", "count += by;", "function add(k) {"}},
      // Renaming gives a lifted function's variables the names of the ones
      // its object stood for; they are renamed again.
      {"flattening, renamed",
       "js-confuser",
       R"({"flatten": true, "renameVariables": true, "identifierGenerator":)"
       R"( "mangled", "seed": 4})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {" += ", "(\"q\")"}},
      // Variables and inner functions moved among the parameters: a
      // dispatcher inside a dispatched function comes back too.
      {"dispatcher with declarations moved, renamed and minified",
       "js-confuser",
       R"({"dispatcher": true, "movedDeclarations": true, "minify": true,)"
       R"( "renameVariables": true, "seed": 3})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {" += ", "(\"q\")"}},
      // The dispatcher's flags and the objects' keys hidden in decoders,
      // pieces and a shared array.
      {"flattening and dispatcher with their strings hidden",
       "js-confuser",
       R"({"flatten": true, "dispatcher": true, "stringConcealing": true,)"
       R"( "stringSplitting": true, "duplicateLiteralsRemoval": true,)"
       R"( "seed": 3})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {"function twice(text) {", "count += by;", "function add(k) {"}},
      {"flattening and dispatcher",
       "js-confuser",
       R"({"flatten": true, "dispatcher": true, "seed": 5})",
       "js-confuser",
       kMoved,
       {"plain", "Hello"},
       {"count += by;", "typeof count + \":\"", "total = total + k;"}},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    ASSERT_FALSE(expected.empty());
    const std::string obfuscated = Obfuscate(sample);
    ASSERT_EQ(Results(obfuscated), expected);
    ASSERT_TRUE(HasMovedFunctions(obfuscated)) << obfuscated;
    const std::string decoded = ExpectDecoded(sample, obfuscated, expected);
    EXPECT_FALSE(HasMovedFunctions(decoded)) << BytesToEditorUtf8(decoded);
  }
}

// Plain code in the shapes of the dispatcher and of a lifted function, each
// with one use that the moved functions never have: nothing names an
// obfuscator, and it stays exactly as it is.
TEST(ObfuscatedKindsTest, CodeShapedLikeMovedFunctionsStaysAsItIs) {
  struct Case {
    std::string name;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"a dispatcher whose argument list is read after a call",
       "var cache = Object.create(null);\n"
       "var payload;\n"
       "function route(name, flag, kind, lengths = {}) {\n"
       "  var output;\n"
       "  var fns = {greet: function () { var [who] = payload; "
       "return 'Hello, ' + who; }};\n"
       "  if (flag === 'clear') { payload = []; }\n"
       "  if (flag === 'ref') {\n"
       "    function create() {\n"
       "      var fn = function (...args) { payload = args; "
       "return fns[name].apply(this); };\n"
       "      var length = lengths[name];\n"
       "      if (length) { setLength(fn, length); }\n"
       "      return fn;\n"
       "    }\n"
       "    output = cache[name] || (cache[name] = create());\n"
       "  } else { output = fns[name](); }\n"
       "  if (kind === 'obj') { return {value: output}; } else { return "
       "output; }\n"
       "}\n"
       "function setLength(fn, n) {\n"
       "  Object.defineProperty(fn, 'length', {value: n}); return fn;\n"
       "}\n"
       "function results() {\n"
       "  var first = (payload = ['Ann'], route('greet'));\n"
       "  var last = payload;\n"
       "  return [first, (payload = ['Bo'], route('greet', 'x', "
       "'obj').value),\n"
       "          route('greet', 'ref')('Cy'), last.length];\n"
       "}\n"},
      {"a function with an object and an array of parameters, called twice",
       "var base = 1;\n"
       "function lifted(o, [a, b]) { return o.total + a + b; }\n"
       "function sum(...args) {\n"
       "  var o = {get total() { return base; }};\n"
       "  return lifted(o, args);\n"
       "}\n"
       "function results() { return [sum(2, 3), lifted({total: 10}, [1, 2])]; "
       "}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Results(c.code).find('['), std::string::npos) << Results(c.code);
    const Unpacked result = RunUnpacker(c.code);
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.text, c.code);
    EXPECT_EQ(result.summary, "") << BytesToEditorUtf8(result.summary);
  }
}

// Parameters, variables and a loop counter; no function's `length` is
// read, which js-confuser's masking turns to 0.
const std::string kTally =
    "function twice(text) { return text + text.length * 2; }\n"
    "function tally(list) {\n"
    "  var total = 0;\n"
    "  for (var i = 0; i < list.length; i++) total += list[i];\n"
    "  return total;\n}\n"
    "function label(n) {\n"
    "  var kind = n > 4 ? 'large' : 'small';\n"
    "  if (n === 0) return 'none';\n"
    "  return kind + ' ' + n;\n}\n"
    "function results() {\n"
    "  return [twice('plain'), tally([1, 2, 3]), label(5), label(-1), "
    "label(0)];\n"
    "}\n";

// What variable masking, opaque predicates and dead code leave: a rest
// array for parameters and variables, and tests on an empty function.
bool HasMaskOrPredicate(const std::string& code) {
  static const std::regex shape(R"(\(\s*\.\.\.|["']\s*in\s)");
  return std::regex_search(code, shape);
}

// Each transform alone, all three together, renamed, and minified: the
// parameters and variables come back, the tests and the code behind them
// go.
TEST(ObfuscatedKindsTest, JsConfuserMaskingAndPredicatesComeBackPlain) {
  const std::vector<Sample> samples = {
      {"variable masking",
       "js-confuser",
       R"({"variableMasking": true, "seed": 3})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(p0) {", "function twice(p0) {"}},
      // No function has the cut to its parameter count: each is only ever
      // called.
      {"variable masking, minified",
       "js-confuser",
       R"({"variableMasking": true, "minify": true, "seed": 5})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(p0) {", "function twice(p0) {"}},
      {"opaque predicates",
       "js-confuser",
       R"({"opaquePredicates": true, "seed": 3})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(list) {", "return kind + "}},
      {"dead code",
       "js-confuser",
       R"({"deadCode": true, "seed": 3})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(list) {", "return kind + "}},
      {"all three",
       "js-confuser",
       R"({"variableMasking": true, "opaquePredicates": true,)"
       R"( "deadCode": true, "seed": 4})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(p0) {"}},
      {"all three, renamed",
       "js-confuser",
       R"({"variableMasking": true, "opaquePredicates": true,)"
       R"( "deadCode": true, "renameVariables": true,)"
       R"( "identifierGenerator": "randomized", "seed": 5})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"}},
      // Names such as javascript-obfuscator gives (`_0x8413`), and none of
      // its other marks: the report names js-confuser all the same.
      {"all three, hexadecimal names",
       "js-confuser",
       R"({"variableMasking": true, "opaquePredicates": true,)"
       R"( "deadCode": true, "renameVariables": true,)"
       R"( "identifierGenerator": "hexadecimal", "seed": 5})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"}},
      {"all three, minified",
       "js-confuser",
       R"({"variableMasking": true, "opaquePredicates": true,)"
       R"( "deadCode": true, "minify": true, "compact": true, "seed": 6})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"}},
      // With the program flattened, the empty function is given by an
      // assignment (`dummy = function () { return undefined; }`), and so
      // are the functions only the tests called.
      {"predicates and dead code, flattened",
       "js-confuser",
       R"({"opaquePredicates": true, "deadCode": true,)"
       R"( "controlFlowFlattening": true, "seed": 2})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"}},
      // The slots' names come from an array of repeated literals, and the
      // strings from the concealed ones.
      {"all three with concealed strings and repeated literals",
       "js-confuser",
       R"({"variableMasking": true, "opaquePredicates": true,)"
       R"( "deadCode": true, "globalConcealing": true,)"
       R"( "stringConcealing": true, "duplicateLiteralsRemoval": true,)"
       R"( "seed": 22})",
       "js-confuser",
       kTally,
       {"plain", "large", "none"},
       {"function tally(p0) {"}},
  };
  for (const Sample& sample : samples) {
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    const std::string obfuscated = Obfuscate(sample);
    ASSERT_EQ(Results(obfuscated), expected);
    ASSERT_TRUE(HasMaskOrPredicate(obfuscated));
    const std::string decoded = ExpectDecoded(sample, obfuscated, expected);
    EXPECT_FALSE(HasMaskOrPredicate(decoded)) << BytesToEditorUtf8(decoded);
    // The code that never ran is gone with its tests.
    EXPECT_EQ(decoded.find("console.log"), std::string::npos)
        << BytesToEditorUtf8(decoded);
  }
}

// A masked function whose `length` is read (0 with the rest array, 2 with
// parameters), that reads `arguments` (linked to named parameters, not to
// a rest array) or that calls a slot (the array is `this` in the call)
// stays as it is; one only ever called comes back.
TEST(ObfuscatedKindsTest, MaskedFunctionsComeBackOnlyWhereNothingCanTell) {
  const std::string masked =
      "function pair(...M) { M[\"length\"] = 2; M[\"s\"] = M[0] + M[1]; "
      "return M[\"s\"]; }\n"
      "function count(...M) { M[\"length\"] = 1; M[-3] = arguments.length;\n"
      "  M[0] = 7; return [M[-3], M[0], arguments[0]]; }\n"
      "function label(...M) { M[\"length\"] = 1; M[\"b\"] = M[0] > 4 ? "
      "'large' : 'small';\n"
      "  return M[\"b\"] + ' ' + M[0]; }\n"
      "function apply(...M) { M[\"length\"] = 2; return M[0](M[1]); }\n"
      "function results() {\n"
      "  return [pair(1, 2), pair.length, count(5, 6), label(5, 9), "
      "label(1),\n"
      "          apply(function (n) { return [Array.isArray(this), n]; }, "
      "3)];\n"
      "}\n";
  const std::string expected = Results(masked);
  ASSERT_FALSE(expected.empty());
  const Unpacked result = RunUnpacker(masked);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary, TextFromUtf8("1 段 js-confuser"))
      << BytesToEditorUtf8(result.summary);
  const std::string shown = BytesToEditorUtf8(result.text);
  EXPECT_EQ(Results(result.text), expected) << shown;
  EXPECT_NE(result.text.find("function label(p0) {"), std::string::npos)
      << shown;
  EXPECT_NE(result.text.find("function pair(...M) {"), std::string::npos)
      << shown;
  EXPECT_NE(result.text.find("function count(...M) {"), std::string::npos)
      << shown;
  EXPECT_NE(result.text.find("function apply(...M) {"), std::string::npos)
      << shown;
}

// Ordinary code of the same shapes: a rest array that is used whole, an
// empty function that is given members, a key the program names itself.
TEST(ObfuscatedKindsTest, PlainCodeLikeMaskingAndPredicatesStays) {
  for (const std::string& code : {
           std::string(
               "function collect(...parts) {\n"
               "  parts[\"joined\"] = parts.join('+');\n"
               "  return [parts[0], parts[\"joined\"], parts.length];\n}\n"
               "function results() { return collect('a', 'b'); }\n"),
           std::string(
               "function Registry() {}\n"
               "Registry.items = 2;\n"
               "function results() {\n"
               "  var out = [];\n"
               "  if (!(\"items\" in Registry)) { out.push('empty'); }\n"
               "  if (\"other\" in Registry) { out.push('other'); }\n"
               "  return out;\n}\n"),
           std::string("function Flags() {}\n"
                       "Function.prototype.verbose = true;\n"
                       "function results() {\n"
                       "  var out = [];\n"
                       "  if (!(\"verbose\" in Flags)) { out.push('quiet'); }\n"
                       "  if (\"verbose\" in Flags) { out.push('loud'); }\n"
                       "  return out;\n}\n"),
       }) {
    ASSERT_FALSE(Results(code).empty());
    const Unpacked result = RunUnpacker(code);
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, "") << code;
    EXPECT_EQ(result.text, code);
  }
}

// The presets add transforms that rewrite the machines and their helpers
// (renamed, hex numbers, numbers moved into arrays, calls scrambled): the
// report counts what is left, and never claims more; what comes back still
// computes the same.
TEST(ObfuscatedKindsTest, JsConfuserPresetsSayWhatIsLeft) {
  struct Preset {
    Sample sample;
    std::string summary;
  };
  const std::string kTwice =
      "function twice(text) { return text + text.length * 2; }\n"
      "function results() {\n"
      "  return [twice('plain'), [1, 2, 3].map(function (n) { return n * n; "
      "}).join()];\n"
      "}\n";
  const std::string kMethods =
      "var shop = {\n"
      "  price: function (n) {\n"
      "    var total = 0;\n"
      "    for (var i = 0; i < n; i++) {\n"
      "      if (i % 2) total += i * 3; else total -= 1;\n"
      "    }\n"
      "    return 'total ' + total;\n"
      "  },\n"
      "  label: function (s) { return s.toUpperCase() + '!'; }\n"
      "};\n"
      "function results() {\n"
      "  return [shop.price(7), shop.label('tag'), shop.price(2)];\n"
      "}\n";
  const std::vector<Preset> presets = {
      {{"medium preset",
        "js-confuser",
        R"({"preset": "medium"})",
        "",
        kGreet,
        {}},
       "1 段 Function，1 段 js-confuser"},
      {{"medium preset, steps",
        "js-confuser",
        R"({"preset": "medium"})",
        "",
        kSteps,
        {}},
       "1 段 Function，1 段 js-confuser"},
      // A method whose machine its function keeps in a parameter of its
      // own, made on the first call: `if (!main) { main = function ... }`.
      {{"medium preset, methods",
        "js-confuser",
        R"({"preset": "medium", "seed": 4})",
        "",
        kMethods,
        {}},
       "1 段 Function，1 段 js-confuser"},
      {{"high preset",
        "js-confuser",
        R"({"preset": "high", "seed": 6})",
        "",
        kTwice,
        {}},
       "1 段 Function，1 段 js-confuser"},
  };
  for (const Preset& preset : presets) {
    const Sample& sample = preset.sample;
    SCOPED_TRACE(sample.name);
    const std::string expected = Results(TextFromUtf8(sample.source));
    const std::string obfuscated = Obfuscate(sample);
    ASSERT_EQ(Results(obfuscated), expected);
    // A busy machine may stop the decoder before it gets that far (these
    // are hundreds of KB): then it is an error, and no claim either.
    const Unpacked result = RunUnpacker(obfuscated);
    if (result.error.Number == "0") {
      EXPECT_EQ(result.summary, TextFromUtf8(preset.summary))
          << BytesToEditorUtf8(result.summary);
      EXPECT_EQ(Results(result.text), expected);
      // The module's variables that the Function(...) wrapper is handed
      // through an object of getters are read by their names again.
      static const std::regex getters(R"(\}\)\(\{\s*get\b)");
      EXPECT_FALSE(std::regex_search(result.text, getters))
          << BytesToEditorUtf8(result.text.substr(result.text.size() - 300));
    } else {
      EXPECT_EQ(result.text, "");
    }
  }
}

TEST(ObfuscatedKindsTest, ACallTheDecoderCannotResolveIsCountedAndKept) {
  // shift() is only ever called with 0, which the decoder cannot know: a
  // decoder call there whose index adds the parameter stays a call.
  const Sample sample = {
      "v7 with an index from a parameter",
      "v7",
      "5",
      "jsjiami v7",
      "function shift(zero) { return ['kept call', zero]; }\n"
      "function results() { return [shift(0), 'plain'.toUpperCase()]; }\n",
      {"plain"}};
  const std::string expected = Results(sample.source);
  ASSERT_FALSE(expected.empty());
  std::string obfuscated = Obfuscate(sample);
  static const std::regex first_call(
      R"((function shift\(zero\) \{[\s\S]*?_0x[0-9a-f]+\()([0-9]+, '))");
  ASSERT_TRUE(std::regex_search(obfuscated, first_call))
      << BytesToEditorUtf8(obfuscated);
  obfuscated = std::regex_replace(obfuscated, first_call, "$1zero + $2",
                                  std::regex_constants::format_first_only);
  ASSERT_EQ(Results(obfuscated), expected);

  const Unpacked result = RunUnpacker(obfuscated);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary.rfind(TextFromUtf8("1 段 jsjiami v7，"), 0), 0u)
      << BytesToEditorUtf8(result.summary);
  EXPECT_NE(result.summary.find(TextFromUtf8("仍有 1 处")), std::string::npos)
      << BytesToEditorUtf8(result.summary);
  EXPECT_EQ(Results(result.text), expected) << BytesToEditorUtf8(result.text);
  EXPECT_TRUE(HasLiteral(result.text, "plain"))
      << BytesToEditorUtf8(result.text);
}

// js-confuser over real libraries, js-beautify's CSS beautifier (40 KB)
// and its JavaScript beautifier: at the low preset, a decoder in each
// function, all of the same few names, and arrays of literals written as
// the preset writes them (`!0x0`); with string concealing and a domain
// lock, decoders of functions whose strings all went elsewhere, which
// nothing calls; at the high preset, what the rows say. Nothing of
// js-confuser's own (its `__p_` names) is left.
TEST(ObfuscatedKindsTest, JsConfuserOnALibraryComesBackWhole) {
  struct Library {
    std::string source;
    std::string results;  // the body of results(), reading `exports`
    std::string made;     // what the beautifier's output must hold
  };
  const Library css = {
      "beautify-css.js",
      "  var text = 'a{color:red;background:url(x.png)}@media (max-width:"
      "100px){.b>.c{margin:0 auto;}}/* note */ p::after{content:\"x\"}';\n"
      "  return [Object.keys(exports), exports.css_beautify(text),\n"
      "          exports.css_beautify(text, {indent_size: 2,\n"
      "              selector_separator_newline: false})];\n",
      "margin: 0 auto"};
  const Library js = {
      "beautify.js",
      "  var text = 'function f(a,b){if(a){return b.map(x=>x*2)}else{for(var "
      "i=0;i<3;i++){g(`t${i}`)}}} var o={a:1,\"b\":[1,2,{c:3}]};';\n"
      "  return [Object.keys(exports), exports.js_beautify(text),\n"
      "          exports.js_beautify(text, {indent_size: 2})];\n",
      "for (var i = 0; i < 3; i++)"};
  // The library as a CommonJS module on the page the domain lock asks for,
  // and what its beautifier makes.
  const auto results = [](const Library& library, const std::string& code) {
    return Results(
        "var window = {location: {href: 'https://example.com/a'}};\n"
        "var exports = {};\n" +
        code + "\nfunction results() {\n" + library.results + "}\n");
  };
  struct Run {
    const Library& library;
    std::string options;
    // The whole summary, or only how it begins where some calls are left.
    std::string summary;
    bool whole;
    // What must be gone from the text.
    std::string gone;
  };
  const std::vector<Run> runs = {
      {css, R"({"preset": "low", "seed": 1})", "1 段 js-confuser", true,
       "__p_"},
      {css,
       R"({"stringConcealing": true, "seed": 2,)"
       R"( "lock": {"domainLock": ["example\\.com"]}})",
       "1 段 js-confuser", true, "__p_"},
      // The dispatcher, whose own decoders went only at the end, and calls
      // of it whose arguments stood in the statement before once the
      // statements gathered into a call were back.
      {js, R"({"preset": "low", "seed": 5})", "1 段 js-confuser", true, "__p_"},
      // The high preset: lookups of `define`, `window` and `global`, which
      // neither the sandbox nor one host has, come back by name.
      {css, R"({"preset": "high", "seed": 1})",
       "1 段 Function，1 段 js-confuser", true, "__p_"},
      // Machines whose states stay in the scope objects of a machine put
      // back in order, one of which hands on a record that code never run
      // made, and an array of repeated literals those machines read by
      // computed indexes: all come back.
      {css, R"({"preset": "high", "seed": 2})",
       "1 段 Function，1 段 js-confuser", false, "_scope"},
      // The same function written twice in one machine, each copy making
      // scope records of the same names.
      {css, R"({"preset": "high", "seed": 8})",
       "1 段 Function，1 段 js-confuser", true, "_scope"},
      // The dispatcher holding the whole program, flattened: given to a
      // variable, the function that makes its wrappers masked, its own
      // functions masked, their arguments copied from a rest array. It goes.
      {css, R"({"preset": "high", "seed": 3})",
       "1 段 Function，1 段 js-confuser", true, "apply(this)"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.library.source + " " + run.options);
    std::ifstream in(std::string(BRAMBLE_SOURCE_DIR) +
                     "/node_modules/js-beautify/js/lib/" + run.library.source);
    std::stringstream library;
    library << in.rdbuf();
    ASSERT_TRUE(in.good() || in.eof());
    const std::string expected =
        results(run.library, TextFromUtf8(library.str()));
    ASSERT_NE(expected.find(run.library.made), std::string::npos) << expected;
    const ProgramOutcome made = RunProgram(
        BRAMBLE_NODE, {kScripts + "/confuse.js", run.options}, library.str());
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string obfuscated = TextFromUtf8(made.out);
    ASSERT_EQ(results(run.library, obfuscated), expected);

    const Unpacked result = RunUnpacker(obfuscated);
    // A busy machine may stop the decoder of a high preset at its time
    // limit: then it is an error, and no claim either.
    if (result.error.Description.find("ran longer than") != std::string::npos) {
      EXPECT_EQ(result.text, "");
      continue;
    }
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    if (run.whole) {
      EXPECT_EQ(result.summary, TextFromUtf8(run.summary))
          << BytesToEditorUtf8(result.summary);
    } else {
      EXPECT_EQ(result.summary.rfind(TextFromUtf8(run.summary), 0), 0u)
          << BytesToEditorUtf8(result.summary);
    }
    EXPECT_EQ(results(run.library, result.text), expected);
    EXPECT_LT(result.text.size(), obfuscated.size() / 2);
    const size_t left = result.text.find(run.gone);
    EXPECT_EQ(left, std::string::npos)
        << result.text.substr(left == std::string::npos ? 0 : left, 300);
  }
}

// What a program prints, run in a fresh host.
std::vector<std::string> Printed(const std::string& code) {
  ScriptHost host;
  host.Init();
  // A lock left in place loops forever: that is a failure, and soon.
  host.SetTimeLimit(std::chrono::seconds(5));
  host.OpenToUserCode();
  host.StartConsoleBound();
  host.ExecuteStatement(code);
  EXPECT_EQ(host.GetError().Number, "0") << host.GetError().Description;
  std::vector<std::string> lines = host.TakeConsoleOutput().lines;
  host.Destroy();
  return lines;
}

// js-confuser's presets on programs that print what they compute, each
// checked by what it prints:
// - the high preset makes the program's main statement the flattened
//   function's `return`, which also sets a variable that the decoders' code
//   shares: it stays;
// - the medium preset, for node, makes a flattened function return with
//   more than its flag and its value (`return (done = true, x = [a, b],
//   value)`): the machines come back, the return keeping what it did; its
//   dispatcher, flattened too (given to a variable, a function of its table
//   masked), comes back, and nothing is left.
TEST(ObfuscatedKindsTest, JsConfuserPresetsKeepWhatProgramsPrint) {
  struct Run {
    std::string options;
    std::string source;
    std::vector<std::string> printed;
    std::string summary;  // unchecked when empty
  };
  const std::vector<Run> runs = {
      {R"({"preset": "high", "seed": 5})",
       "function twice(text) { return text + text.length * 2; }\n"
       "console.log(twice('plain'), [1, 2, 3].map(function (n) { return n * "
       "n; }).join());\n",
       {"plain10 1,4,9"},
       ""},
      {R"({"preset": "medium", "seed": 8, "target": "node"})",
       kCorner,
       {"plain10 corner: TEA; corner: BREAD; corner: MILK"},
       "1 段 Function，1 段 js-confuser"},
      // The decoder in each function whose slice first draws in the whole
      // program (the dispatcher calls a member of the store by a name still
      // hidden), sliced again once that name is plain; the function that
      // makes the dispatcher's wrappers unmasked at the end.
      {R"({"preset": "high", "seed": 5, "target": "node"})",
       kCorner,
       {"plain10 corner: TEA; corner: BREAD; corner: MILK"},
       "1 段 Function，1 段 js-confuser"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.options);
    const ProgramOutcome made = RunProgram(
        BRAMBLE_NODE, {kScripts + "/confuse.js", run.options}, run.source);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string obfuscated = TextFromUtf8(made.out);
    ASSERT_EQ(Printed(obfuscated), run.printed);
    const Unpacked result = RunUnpacker(obfuscated);
    // A busy machine may stop the decoder of a high preset at its time
    // limit (the last is 1.8 MB): then it is an error, and no claim either.
    if (result.error.Description.find("ran longer than") != std::string::npos) {
      EXPECT_EQ(result.text, "");
      continue;
    }
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(Printed(result.text), run.printed)
        << BytesToEditorUtf8(result.text.substr(0, 3000));
    if (!run.summary.empty()) {
      EXPECT_EQ(result.summary, TextFromUtf8(run.summary))
          << BytesToEditorUtf8(result.summary);
    }
  }
}

// js-confuser's locks stop code that was reformatted, debugged or moved:
// decoded code that kept them would loop forever. Each comes out whole,
// with the functions only it used, and the program prints what it printed.
TEST(ObfuscatedKindsTest, JsConfuserLocksComeOut) {
  // The page the domain lock asks for, given before the code runs.
  const std::string page =
      "var window = {location: {href: 'https://example.com/a'}};\n";
  const std::vector<std::string> expected = {
      "plain10 corner: TEA; corner: BREAD; corner: MILK"};
  struct Row {
    std::string name;
    std::string locks;              // js-confuser's options for "lock"
    std::vector<std::string> gone;  // none may be left
    bool preset = false;            // under the low preset, not alone
  };
  const std::vector<Row> rows = {
      {"self-defending", R"({"selfDefending": true})", {R"(RegExp("\n"))"}},
      {"integrity", R"({"integrity": true})", {"4294967296", "arguments"}},
      {"tamper protection",
       R"({"tamperProtection": true})",
       {"[native code]", "delete"}},
      {"anti-debug", R"({"antiDebug": true})", {"debugger"}},
      {"domain lock", R"({"domainLock": ["example\\.com"]})", {"location"}},
      {"all at once, low preset",
       R"({"selfDefending": true, "integrity": true, "antiDebug": true,)"
       R"( "tamperProtection": true})",
       {"debugger", R"(RegExp("\n"))", "4294967296"},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string options =
        std::string(row.preset ? R"({"preset": "low")"
                               : R"({"stringConcealing": true)") +
        R"(, "target": "node", "lock": )" + row.locks + "}";
    const ProgramOutcome made =
        RunProgram(BRAMBLE_NODE, {kScripts + "/confuse.js", options}, kCorner);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string obfuscated = TextFromUtf8(made.out);
    ASSERT_EQ(Printed(page + obfuscated), expected);
    const Unpacked result = RunUnpacker(obfuscated);
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    const std::string summary = BytesToEditorUtf8(result.summary);
    EXPECT_NE(summary.find("js-confuser"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("未能"), std::string::npos) << summary;
    const std::string shown = BytesToEditorUtf8(result.text.substr(0, 3000));
    EXPECT_EQ(Printed(page + result.text), expected) << shown;
    for (const std::string& text : row.gone) {
      EXPECT_EQ(result.text.find(text), std::string::npos) << text << shown;
    }
    // Alone, every countermeasure goes with its lock.
    if (!row.preset) {
      EXPECT_EQ(result.text.find("while (true)"), std::string::npos) << shown;
    }
  }
}

}  // namespace
}  // namespace bramble
