// The decoder on the shapes users paste: packed calls anywhere, layers,
// wrappers, the character-set encoders, and plain code that must stay.
// Samples of JSFuck, AAencode and JJencode are made at test time by node.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "scripts/decoder_host.h"
#include "scripts/run_packer.h"
#include "scripts/run_unpacker.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kSourceDir = BRAMBLE_SOURCE_DIR;

// The published decoders, with a hole (@) for the code function, and the
// shape for radix 95 whose codes are runs of characters above 160.
std::string Decoder(const std::string& code_function, char last = 'd') {
  std::string d(1, last);
  return "eval(function(p,a,c,k,e," + d + "){e=" + code_function +
         ";if(!''.replace(/^/,String)){while(c--)" + d +
         "[e(c)]=k[c]||e(c);"
         "k=[function(e){return " +
         d +
         "[e]}];e=function(){return'\\\\w+'};"
         "c=1};while(c--)if(k[c])p=p.replace(new RegExp('\\\\b'+e(c)+'\\\\b',"
         "'g'),k[c]);return p}(";
}
const std::string kDecoder62 = Decoder(
    "function(c){return(c<a?'':e(parseInt(c/a)))+((c=c%a)>35?String."
    "fromCharCode(c+29):c.toString(36))}");
const std::string kDecoder95 =
    "eval(function(p,a,c,k,e,d){e=function(c){return(c<a?'':e(c/a))+String."
    "fromCharCode(c%a+161)};if(!''.replace(/^/,String)){while(c--)d[e(c)]=k["
    "c]||e(c);k=[function(e){return d[e]}];e=function(){return'[\\\\xa1-\\\\x"
    "ff]+'};c=1};while(c--)if(k[c])p=p.replace(new RegExp(e(c),'g'),k[c]);"
    "return p}(";

std::string Pack(const std::string& code) {
  ScriptHost host;
  host.Init();
  std::string packed = RunPacker(host, PackerEntry::kPack, code);
  host.Destroy();
  return packed;
}

// Runs node on a script with `input` as its standard input.
std::string Node(const std::vector<std::string>& args,
                 const std::string& input) {
  const ProgramOutcome outcome = RunProgram(BRAMBLE_NODE, args, input);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out;
}

std::string JsFuck(const std::string& code, bool with_eval) {
  return Node({"-e",
               "const J = require(process.argv[1]).JSFuck;"
               "let s = ''; process.stdin.on('data', c => s += c);"
               "process.stdin.on('end', () => process.stdout.write("
               "J.encode(s, process.argv[2] === 'eval')));",
               kSourceDir + "/node_modules/jsfuck/jsfuck.js",
               with_eval ? "eval" : "plain"},
              code);
}

std::string OldEncoder(const std::string& name, const std::string& code,
                       const std::string& variant = "") {
  return Node(
      {kSourceDir + "/tests/scripts/samples/encoders.js", name, variant}, code);
}

// A value the decoded code computes, in a fresh engine.
std::string Compute(const std::string& code, const std::string& expression) {
  ScriptHost host;
  host.Init();
  host.ExecuteStatement(code);
  std::string value = host.GetError().Number == "0"
                          ? host.Eval(expression)
                          : "error: " + host.GetError().Description;
  host.Destroy();
  return value;
}

// The value of an expression in a fresh engine, for building samples.
std::string Js(const std::string& expression) {
  ScriptHost host;
  host.Init();
  std::string value = host.Eval(expression);
  host.Destroy();
  return value;
}

// `text` as a single-quoted JavaScript string literal.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\\' || ch == '\'') quoted += '\\';
    quoted += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  }
  return quoted + "'";
}

// The published decoder of a packed call with its method names in escaped
// strings and its numbers as XOR pairs, as some packers hide it.
std::string EscapedDecoder(std::string packed) {
  const size_t call = packed.find("}('");
  std::string decoder = packed.substr(0, call);
  const std::vector<std::pair<std::string, std::string>> hidden = {
      {"String.fromCharCode", "String['\\x66romCharCode']"},
      {".replace(", "['\\u0072eplace']("},
      {".toString(36)", "['\\x74oString'](912066^912102)"},
      {">35?", ">(912066^912097)?"},
      {"c+29", "c+(912066^912095)"}};
  for (const auto& [from, to] : hidden) {
    for (size_t at = decoder.find(from); at != std::string::npos;
         at = decoder.find(from, at + to.size())) {
      decoder.replace(at, from.size(), to);
    }
  }
  return decoder + packed.substr(call);
}

// A decoder of its own around `code` (ASCII): a named function expression
// that XORs each character with a key written as an XOR pair.
std::string ShieldedEval(const std::string& code) {
  std::string xored;
  for (char ch : code) xored += static_cast<char>(ch ^ 5);
  return "eval(function $(n,D){var o='';for(var i=0;i<n.length;i++)o+="
         "String['\\x66romCharCode'](n.charCodeAt(i)^D);return o}(" +
         Quoted(xored) + ",912066^912071))";
}

// What the decoder itself would give when run (the call without eval).
std::string RunTheDecoder(const std::string& packed) {
  ScriptHost host;
  host.Init();
  std::string value = host.Eval(packed.substr(4));
  host.Destroy();
  return value;
}

std::string LibraryText(const std::string& path);

// Two megabytes of a library, repeated.
const std::string& Megabytes() {
  static const std::string text = [] {
    const std::string library =
        LibraryText("/usr/share/javascript/moment/moment.js");
    std::string text;
    while (text.size() < (size_t{2} << 20)) text += library + "\n";
    return text;
  }();
  return text;
}

TEST(UnpackerTest, PackedCallsAreRebuiltInPlaceLeavingTheRestAsItIs) {
  const std::string code = "var n = 41;\nfunction f() { return n + 1; }";
  const std::string packed = Pack(code);
  struct Case {
    std::string input, expected, summary;
  };
  const std::vector<Case> cases = {
      {packed, code, "1 段 p,a,c,k,e,d"},
      {"<html><head><script>" + packed +
           "</script></head>\n<p>it's 中文</p>"
           "<script type=\"text/javascript\">" +
           Pack("g(1)") + ";</script></html>",
       "<html><head><script>" + code +
           "</script></head>\n<p>it's 中文</p>"
           "<script type=\"text/javascript\">g(1);</script></html>",
       "2 段 p,a,c,k,e,d"},
      {"var before = '\\t';\n" + packed + ";\n/* between */\n" + Pack("h()") +
           "\nafter();",
       "var before = '\\t';\n" + code + ";\n/* between */\nh()\nafter();",
       "2 段 p,a,c,k,e,d"},
      {Pack(Pack(code)), code, "2 层 p,a,c,k,e,d"},
      // A packed call quoted in a string or a comment is not code.
      {"var s = \"" + Pack("x()") + "\"; // " + Pack("y()"), "", ""},
  };
  for (const Case& c : cases) {
    const Unpacked result = RunUnpacker(TextFromUtf8(c.input));
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.text,
              TextFromUtf8(c.expected.empty() ? c.input : c.expected))
        << c.input;
    EXPECT_EQ(result.summary, TextFromUtf8(c.summary)) << c.input;
  }
}

TEST(UnpackerTest, APackedPieceAmongMegabytesOfPlainCodeComesBack) {
  // Every test of the whole text meets the megabytes too.
  const Unpacked result =
      RunUnpacker(TextFromUtf8(Pack("var s = '中文';") + "\n" + Megabytes()));
  EXPECT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_TRUE(result.text == TextFromUtf8("var s = '中文';\n" + Megabytes()));
  EXPECT_EQ(result.summary, TextFromUtf8("1 段 p,a,c,k,e,d"));
}

TEST(UnpackerTest, PublishedDecoderVariantsDecodeAsTheirDecoderWould) {
  const std::vector<std::string> samples = {
      // Radix 10, 36 and 62, (p,a,c,k,e,r) with e=String, a double-quoted
      // split, a payload in escapes, empty dictionary entries, radix 95.
      Decoder("function(c){return c}") +
          "'0 1=2;',10,3,'var|x|42'.split('|'),0,{}))",
      Decoder("function(c){return c.toString(36)}") +
          "'0 1=b;f(1+a)',36,12,'var|yy||||||||||f'.split('|'),0,{}))",
      Decoder("String", 'r') + "'0 1=2;',3,3,\"var|x|42\".split(\"|\"),0,{}))",
      kDecoder62 + "'\\x30 \\x31=\\u0032;',62,3,'var|x|42'.split('|'),0,{}))",
      kDecoder62 + "'0 1;2 3',62,4,'|x||y'.split('|'),0,{}))",
      kDecoder95 +
          "'\xa1 \xa2=\xa3;\xa2+\xa2',95,3,'var|x|42'.split('|'),0,{}))",
  };
  for (const std::string& utf16_sample : samples) {
    // The radix 95 sample is Latin-1: its codes are characters, not bytes.
    std::string sample;
    for (unsigned char ch : utf16_sample) {
      if (ch < 0x80) {
        sample += static_cast<char>(ch);
      } else {
        sample += static_cast<char>(0xC0 | (ch >> 6));
        sample += static_cast<char>(0x80 | (ch & 0x3F));
      }
    }
    const std::string text = TextFromUtf8(sample);
    const Unpacked result = RunUnpacker(text);
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, TextFromUtf8("1 段 p,a,c,k,e,d")) << sample;
    EXPECT_EQ(result.text, RunTheDecoder(text)) << sample;
  }
}

TEST(UnpackerTest, WrappersAndEncodersGiveBackCodeThatComputesTheSame) {
  const std::string code =
      "var greeting = \"hello\"; var decoded = greeting + ' ' + (6 * 7);";
  const std::string quoted = Quoted(code);
  struct Case {
    std::string input, summary;
  };
  const std::vector<Case> cases = {
      {"eval(\"var greeting = \\\"hello\\\"; var decoded = greeting + ' ' + "
       "(6 * 7);\")",
       "1 段 eval"},
      {"eval(unescape('var%20greeting%20%3D%20%22hello%22%3B%20var%20decoded"
       "%20%3D%20greeting%20+%20%27%20%27%20+%20%286%20*%207%29%3B'))",
       "1 段 eval"},
      {"eval(decodeURIComponent('var%20greeting%20%3D%20%22hello%22%3B%20var"
       "%20decoded%20%3D%20greeting%20%2B%20%27%20%27%20%2B%20(6%20*%207)%3B'"
       "))",
       "1 段 eval"},
      {"var%20greeting%20%3D%20%22hello%22%3B%20var%20decoded%20%3D%20greeti"
       "ng%20%2B%20%27%20%27%20%2B%20(6%20*%207)%3B",
       "1 段 URL"},
      {"Function('globalThis.greeting = \"hello\"; globalThis.decoded = "
       "greeting + \\' \\' + (6 * 7);')()",
       "1 段 Function"},
      // The function made is called where it stands, and what it holds is
      // decoded in turn: the call must survive.
      {R"(Function('g', 'var p = ["\\x68\\x65\\x6c\\x6c\\x6f", "\\x61\\x62", )"
       R"("\\x63\\x64", "\\x65\\x66", "\\x67\\x68"]; g.greeting = p[0]; )"
       R"(g.decoded = g.greeting + " " + (6 * 7);')(globalThis))",
       "1 段 Function，1 段 string array"},
      // A decoder of its own: run in the sandbox, its eval captured.
      {"eval(function(s){return s.split('').reverse().join('')}(" +
           std::string("';)7 * 6( + \" \" + gniteerg = dedoced rav ;\"olleh\" "
                       "= gniteerg rav'))"),
       "1 段 eval"},
      {JsFuck(code, true), "1 段 JSFuck"},
      {JsFuck(code, false), "1 段 JSFuck"},
      {OldEncoder("aaencode", code), "1 段 AAencode"},
      {OldEncoder("jjencode", code), "1 段 JJencode"},
      // JSFuck-like calls with some pieces as plain literals, whole or as a
      // statement among others.
      {"[][\"filter\"][\"constructor\"](" + quoted + ")()", "1 段 JSFuck"},
      {"var before = 1;\n[][(![]+[])[+[]]+'lat'][\"constr\"+\"uctor\"](" +
           quoted + ")();\nvar after = 2;",
       "1 段 JSFuck"},
      {"[]['flat']['constructor']('return eval')()(" + quoted + ")",
       "1 段 JSFuck"},
      // Escaped decoders: the outer one comes off in the sandbox, then the
      // inner layer in turn.
      {EscapedDecoder(Pack(Pack(code))), "2 层 p,a,c,k,e,d"},
      {ShieldedEval(Pack(code)), "1 段 eval，1 段 p,a,c,k,e,d"},
      {ShieldedEval("eval(" + quoted + ")"), "2 层 eval"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 100));
    const Unpacked result = RunUnpacker(TextFromUtf8(c.input));
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, TextFromUtf8(c.summary));
    EXPECT_EQ(Compute(result.text, "decoded"), "hello 42") << result.text;
    EXPECT_NE(result.text.find("\"hello\""), std::string::npos) << result.text;
  }
}

TEST(UnpackerTest, WrittenHtmlTakesThePlaceOfTheScriptThatWritesIt) {
  const std::string code = "var decoded = 'hello ' + 6 * 7;";
  const std::string script = "<script>" + code + "</script>";
  const std::string shifted = Js("JSON.stringify(Array.from(" + Quoted(script) +
                                 ", c => String.fromCharCode(c.charCodeAt(0) "
                                 "+ 1)).join(''))");
  struct Case {
    std::string input, expected, summary;
  };
  const std::vector<Case> cases = {
      {"<p>a</p><script>document.write(unescape(" +
           Quoted(Js("escape(" + Quoted(script) + ")")) + "))</script><p>b</p>",
       "<p>a</p>" + script + "<p>b</p>", "1 段 document.write"},
      {"<script>document.writeln(decodeURIComponent('%3Cb%3Ex%3C%2Fb%3E'));"
       "</script>",
       "<b>x</b>\n", "1 段 document.write"},
      {"<script>document.write(atob(" +
           Quoted(Node({"-e",
                        "process.stdout.write(Buffer.from(process.argv[1])."
                        "toString('base64'))",
                        "<script>" + Pack(code) + "</script>"},
                       "")) +
           "))</script>",
       script, "1 段 document.write，1 段 p,a,c,k,e,d"},
      {"<script>" +
           Pack("document.write(String.fromCharCode(60,105,62,104,105))") +
           "</script>",
       "<i>hi", "1 段 p,a,c,k,e,d，1 段 document.write"},
      // A decoder of its own that writes what it decodes.
      {"<script>eval(function(s){var o='';for(var i=0;i<s.length;i++)"
       "o+=String.fromCharCode(s.charCodeAt(i)-1);document.write(o)}(" +
           shifted + "))</script>",
       script, "1 段 document.write"},
      // Among other code the call stays, with what it writes as a literal.
      {"<script>var n = 1; document.write(unescape('%3Cb%3E'));</script>",
       "<script>var n = 1; document.write(\"<b>\");</script>",
       "1 段 document.write"},
      {"document.write(unescape('%3Cscript%3Ex()%3C/script%3E'))",
       "document.write(\"<script>x()<\\/script>\")", "1 段 document.write"},
  };
  for (const Case& c : cases) {
    const Unpacked result = RunUnpacker(TextFromUtf8(c.input));
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.text, TextFromUtf8(c.expected)) << c.input;
    EXPECT_EQ(result.summary, TextFromUtf8(c.summary)) << c.input;
  }
}

// Packed code with text above ASCII in its strings, in the published
// forms, through the program's bytes as the window gives them.
TEST(UnpackerTest, PackedTextAboveAsciiComesBackWhole) {
  const std::string code =
      "var greeting = '你好，世界 ü', n = 42;\nvar decoded = greeting + ' ' + "
      "n;";
  for (const char* encoder : {"pack10", "pack36", "pack62"}) {
    for (const char* variant : {"", "escaped", "words"}) {
      const std::string sample = OldEncoder(encoder, code, variant);
      SCOPED_TRACE(sample);
      for (const std::string& input :
           {sample, "<p>中文</p><script>" + sample + "</script>"}) {
        const Unpacked result = RunUnpacker(TextFromUtf8(input));
        ASSERT_EQ(result.error.Number, "0") << result.error.Description;
        EXPECT_EQ(result.summary, TextFromUtf8("1 段 p,a,c,k,e,d"));
        EXPECT_NE(result.text.find(TextFromUtf8(code)), std::string::npos)
            << result.text;
      }
      const Unpacked result = RunUnpacker(TextFromUtf8(sample));
      EXPECT_EQ(Compute(result.text, "decoded"),
                TextFromUtf8("你好，世界 ü 42"));
    }
  }
}

// A decoder that gives back its payload as it was has decoded nothing: it is
// no layer, and the report says it could not be decoded.
TEST(UnpackerTest, ADecoderThatDecodesNothingIsNotReportedAsDecoded) {
  for (const std::string& undecoded :
       {// Every code stands for itself: the published decoder leaves them.
        Decoder("String", 'r') + "'0 1=2;',10,3,'||'.split('|'),0,{}))",
        // A decoder of its own that hands back the payload.
        std::string("eval(function(p,a,c,k,e,d){return p}('0 1=2;',10,3,"
                    "'var|x|42'.split('|'),0,{}))")}) {
    const Unpacked alone = RunUnpacker(undecoded);
    EXPECT_NE(alone.error.Number, "0") << undecoded;
    EXPECT_EQ(alone.summary, "");
    const Unpacked beside = RunUnpacker(Pack("ok()") + ";\n" + undecoded);
    EXPECT_EQ(beside.error.Number, "0") << beside.error.Description;
    EXPECT_EQ(beside.text, "ok();\n" + undecoded);
    EXPECT_EQ(beside.summary,
              TextFromUtf8("1 段 p,a,c,k,e,d，1 段未能解密（the decoder gave "
                           "back its text undecoded）"));
  }
}

TEST(UnpackerTest, HostileDecodersAreStoppedAndTouchNothing) {
  ScriptHost user;
  user.Init();
  user.ExecuteStatement("var mine = 'kept';");
  // A decoder that never ends is stopped by the sandbox's short limit; one
  // that reaches for the user's names finds none of them.
  const std::string looping =
      "eval(function(p,a,c,k,e,d){while(true){}}('0',62,1,'x'.split('|'),0,"
      "{}))";
  const Unpacked stopped = RunUnpacker(looping);
  EXPECT_NE(stopped.error.Number, "0");
  EXPECT_NE(stopped.error.Description.find("2"), std::string::npos)
      << stopped.error.Description;

  const Unpacked probing = RunUnpacker(
      "eval(function(p,a,c,k,e,d){mine = 'changed'; return typeof "
      "uncode + typeof brambleSandbox}('',0,0,''.split('|'),0,{}))");
  EXPECT_EQ(probing.error.Number, "0") << probing.error.Description;
  EXPECT_EQ(probing.text, "undefinedundefined");
  EXPECT_EQ(user.Eval("mine"), "kept");
  // Around a stopped chunk, what could be decoded is.
  const Unpacked partly = RunUnpacker(Pack("ok()") + ";\n" + looping);
  EXPECT_EQ(partly.error.Number, "0");
  EXPECT_EQ(partly.text.rfind("ok();\n", 0), 0u) << partly.text;
  EXPECT_NE(partly.summary.find(TextFromUtf8("1 段未能解密")),
            std::string::npos);
  user.Destroy();
}

// A file of real code, as the window holds it.
std::string LibraryText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return TextFromUtf8(bytes.str());
}

TEST(UnpackerTest, PlainCodeIsNotTouched) {
  for (const std::string& code :
       {std::string("var x = 1; x + 1"), std::string(""),
        // Lists of words and calls with a number and a short string look
        // like a string array and its decoder, and are none.
        std::string(
            "var months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul',\n"
            "  'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];\n"
            "function pad(n, c) { if (n < 10) return c + n; return '' + n; }\n"
            "function label(i) { return months[i]; }\n"
            "var out = [pad(10, '0'), pad(12, '0'), pad(11, ' '), pad(13, "
            "'0'),\n"
            "  pad(14, '0'), label(1), label(2)];"),
        // A list whose filling returns from its function: no piece of it
        // can run on its own, and nothing is decoded.
        std::string(
            "function outer(flag) {\n"
            "  var names = ['a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7',\n"
            "    'a8', 'a9', 'b0', 'b1', 'b2', 'b3', 'b4', 'b5', 'b6', 'b7',\n"
            "    'b8', 'b9', 'c0'];\n"
            "  if (flag) { names.push('extra'); return names.length; }\n"
            "  function get(i) { return names[i]; }\n"
            "  return [get(0x1), get(0x2), get(0x3), get(0x4), get(0x5)];\n"
            "}"),
        // Libraries as sites ship them.
        LibraryText("/usr/share/javascript/moment/moment.js"),
        LibraryText(kSourceDir +
                    "/node_modules/js-beautify/js/lib/beautify.js"),
        std::string("var g = Function('return this')(); setTimeout(f, 9);"),
        std::string("obj.eval('x'); // eval(\"y\")\nvar re = /eval\\(/;"),
        std::string("[]['filter']['constructor']('return this')();"),
        std::string("[1, 2].forEach(f);\n(['a'] + [])\ndocument.write('<b>')"),
        // Looks like a string array and its calls, and is nested deeper than
        // a syntax tree can be walked: the guess fails, and that is no
        // failure.
        "var a = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k'];\n"
        "f(0x1); f(0x2); f(0x3); f(0x4); f(0x5);\nx = " +
            std::string(20000, '[') + "1" + std::string(20000, ']') + ";",
        TextFromUtf8("<p>中文 \xe2\x80\x94 no script</p>")}) {
    const Unpacked result = RunUnpacker(code);
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, "") << code;
    EXPECT_EQ(result.text, code);
  }
}

// In a module, a function that needs an import cannot run in the sandbox:
// it is no decoder, and the decoders beside it still come back.
TEST(UnpackerTest, AModulesImportsKeepTheirUsersOutOfTheSandbox) {
  const std::string code =
      "import { prefix } from './prefix.js';\n"
      "var words = ['a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', "
      "'a9', 'b0'];\n"
      "function _0xarr() { var s = ['Hello, ', '!', 'Ann', 'Bo'];\n"
      "  _0xarr = function () { return s; }; return _0xarr(); }\n"
      "function _0xdec(i) { var a = _0xarr();\n"
      "  _0xdec = function (i) { return a[i - 0x10]; }; return _0xdec(i); }\n"
      "function label(i) { return prefix + words[i]; }\n"
      "export var out = [_0xdec(0x10), _0xdec(0x11), _0xdec(0x12), "
      "label(0x1), label(0x2), label(0x3)];\n";
  const Unpacked result = RunUnpacker(code);
  ASSERT_EQ(result.error.Number, "0") << result.error.Description;
  EXPECT_EQ(result.summary, TextFromUtf8("1 段 string array"));
  EXPECT_NE(result.text.find("\"Hello, \""), std::string::npos) << result.text;
  EXPECT_NE(result.text.find("label(1)"), std::string::npos) << result.text;
  EXPECT_NE(result.text.find("import { prefix }"), std::string::npos);
}

// What looks like a decoder's use and is none: constructors and methods
// given hex numbers beside a list of words (as graphics libraries have
// them; a decoder is called as a plain function), one-letter names read by
// index, a few calls with hex numbers in a big text. The syntax tree of
// such a text is never built.
TEST(UnpackerTest, LookAlikesOfADecodersUseBuildNoSyntaxTree) {
  const std::string words =
      "var names = ['red', 'green', 'blue', 'cyan', 'magenta', 'yellow',\n"
      "  'black', 'white', 'gray', 'navy', 'teal'];\n";
  const std::string kColors =
      "var c = [color(0xff0000), color(0x00ff00), color(0x0000ff),\n"
      "  color(0xffffff), light(0x404040, 2)];\n";
  std::string filler;
  while (filler.size() < 200000) filler += "total = total + step(total);\n";
  struct Case {
    std::string calls;
    bool guessed;
  };
  const std::vector<Case> cases = {
      {"var c = [new Color(0xff0000), new Color(0x00ff00), new Color("
       "0x0000ff),\n  new Color(0xffffff), new Light(0x404040, 2)];\n"
       "m.setHex(0x1); m.setHex(0x2); m . setHex(0x3);",
       false},
      // Minified code reads many a one-letter name by index, each its own.
      {"function f(d) { return d[0] + d[1] + d[2] + d[3]; }\n"
       "function g(d) { return d[4] + d[5] + d[6] + d[7]; }\n"
       "var d = ['x', 'y', 1, 2, 3, 4, 5, 6];",
       false},
      // The same calls of a plain function are worth a look, but not five
      // of them in 200 KB of code.
      {kColors, true},
      {kColors + filler, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls.substr(0, 200));
    ReleaseDecoderHost();
    const std::string code = words + c.calls;
    const Unpacked result = RunUnpacker(code);
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.text, code);
    EXPECT_EQ(DecoderValue("typeof WC"), c.guessed ? "object" : "undefined");
  }
}

}  // namespace
}  // namespace bramble
