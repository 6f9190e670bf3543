// The decoder on the shapes users paste: packed calls anywhere, layers,
// wrappers, the character-set encoders, and plain code that must stay.
// Samples of JSFuck, AAencode and JJencode are made at test time by node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_host.h"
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

std::string OldEncoder(const std::string& name, const std::string& code) {
  return Node({kSourceDir + "/tests/scripts/samples/encoders.js", name}, code);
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

// What the decoder itself would give when run (the call without eval).
std::string RunTheDecoder(const std::string& packed) {
  ScriptHost host;
  host.Init();
  std::string value = host.Eval(packed.substr(4));
  host.Destroy();
  return value;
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
  struct Case {
    std::string input, kind;
  };
  const std::vector<Case> cases = {
      {"eval(\"var greeting = \\\"hello\\\"; var decoded = greeting + ' ' + "
       "(6 * 7);\")",
       "eval"},
      {"eval(unescape('var%20greeting%20%3D%20%22hello%22%3B%20var%20decoded"
       "%20%3D%20greeting%20+%20%27%20%27%20+%20%286%20*%207%29%3B'))",
       "eval"},
      {"eval(decodeURIComponent('var%20greeting%20%3D%20%22hello%22%3B%20var"
       "%20decoded%20%3D%20greeting%20%2B%20%27%20%27%20%2B%20(6%20*%207)%3B'"
       "))",
       "eval"},
      {"var%20greeting%20%3D%20%22hello%22%3B%20var%20decoded%20%3D%20greeti"
       "ng%20%2B%20%27%20%27%20%2B%20(6%20*%207)%3B",
       "URL"},
      {"Function('globalThis.greeting = \"hello\"; globalThis.decoded = "
       "greeting + \\' \\' + (6 * 7);')()",
       "Function"},
      // A decoder of its own: run in the sandbox, its eval captured.
      {"eval(function(s){return s.split('').reverse().join('')}(" +
           std::string("';)7 * 6( + \" \" + gniteerg = dedoced rav ;\"olleh\" "
                       "= gniteerg rav'))"),
       "eval"},
      {JsFuck(code, true), "JSFuck"},
      {JsFuck(code, false), "JSFuck"},
      {OldEncoder("aaencode", code), "AAencode"},
      {OldEncoder("jjencode", code), "JJencode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 100));
    const Unpacked result = RunUnpacker(TextFromUtf8(c.input));
    ASSERT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, TextFromUtf8("1 段 " + c.kind))
        << c.input.substr(0, 80);
    EXPECT_EQ(Compute(result.text, "decoded"), "hello 42") << result.text;
    EXPECT_NE(result.text.find("\"hello\""), std::string::npos) << result.text;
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

TEST(UnpackerTest, PlainCodeIsNotTouched) {
  for (const std::string& code :
       {std::string("var x = 1; x + 1"), std::string(""),
        std::string("var g = Function('return this')(); setTimeout(f, 9);"),
        std::string("obj.eval('x'); // eval(\"y\")\nvar re = /eval\\(/;"),
        TextFromUtf8("<p>中文 \xe2\x80\x94 no script</p>")}) {
    const Unpacked result = RunUnpacker(code);
    EXPECT_EQ(result.error.Number, "0") << result.error.Description;
    EXPECT_EQ(result.summary, "") << code;
    EXPECT_EQ(result.text, code);
  }
}

}  // namespace
}  // namespace bramble
