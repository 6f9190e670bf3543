// bramble run as a user runs it: arguments, standard input or a file,
// standard output, standard error and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_error.h"
#include "scripts/run_formatter.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// The executable under test and the node_modules folder of the source tree, both given by the
// build as macros.
const std::string kBramble = BRAMBLE_EXECUTABLE;
const std::string kModules = std::string(BRAMBLE_SOURCE_DIR) + "/node_modules/";

// The fixed head that every pack output starts with; the packed strings below are this head
// followed by the call's arguments.
constexpr char kPackedPrefix[] =
    "eval(function(p,a,c,k,e,d){e=function(c){return(c<a?'':e(parseInt(c/a)))"
    "+((c=c%a)>35?String.fromCharCode(c+29):c.toString(36))};if(!''.replace(/"
    "^/,String)){while(c--)d[e(c)]=k[c]||e(c);k=[function(e){return d[e]}];e="
    "function(){return'\\\\w+'};c=1};while(c--)if(k[c])p=p.replace(new RegExp("
    "'\\\\b'+e(c)+'\\\\b','g'),k[c]);return p}(";

// Runs the executable with these arguments and feeds input on standard input; standard output,
// standard error and the status come back in ProgramOutcome.
ProgramOutcome Bramble(const std::vector<std::string>& args,
                       std::string_view input = {}) {
  return RunProgram(kBramble, args, input);
}

// One expected run: the command, what it reads and what it must write to standard output. note is
// the whole of standard error, which must be empty unless a note is given.
struct Case {
  std::string command, input, output;
  // What standard error says besides (unpack tells what it decoded).
  std::string note = "";
};

TEST(BrambleCliTest, EachCommandReadsStandardInputOrAFile) {
  // The whole pack output for "a b a"; the unpack case below feeds it back and must get "a b a"
  // again.
  const std::string packed =
      kPackedPrefix + std::string("'0 1 0',62,2,'a|b'.split('|'),0,{}))");
  const std::vector<Case> cases = {
      {"format", "var a=1;if(a){b()}", "var a = 1;\nif (a) {\n    b()\n}"},
      {"format", "a();\r\n\r\n\r\n\r\nb();", "a();\n\n\n\nb();"},
      // The minifier's leading line feed goes; any other first character
      // is code and stays.
      {"minify", "var a = 1; // one\n\nf( a );\n", "var a=1;f(a);"},
      {"minify", "!function () {}();", "!function(){}();"},
      {"minify", "'use strict';\nx()", "'use strict';x()"},
      {"pack", "a b a", packed},
      {"unpack", packed, "a b a", "bramble: unpack: 解密：1 段 p,a,c,k,e,d\n"},
      // Nothing to decode: the input comes back as it was.
      {"unpack", "6 * 7", "6 * 7", "bramble: unpack: 没有找到可解密的代码\n"},
      // Empty results are fine: nothing is written, nothing added.
      {"format", "", ""},
      {"minify", "// only a comment\n", ""},
      {"unpack", "", "", "bramble: unpack: 没有找到可解密的代码\n"},
      {"unminify", "a=!0,x&&y('中');", "a = true;\nif (x) {\n    y(\"中\");\n}",
       "bramble: unminify: 还原：已改为可读写法\n"},
  };
  const TempFolder folder;
  for (const Case& c : cases) {
    // Each case's input is written to the same file name, so the file way always reads this case's
    // text.
    const std::string file = folder.Write("input.js", c.input).string();
    // Three ways to give the input: no argument and "-" both read standard input, while a path
    // reads the file.
    const std::vector<std::vector<std::string>> ways = {
        {c.command}, {c.command, "-"}, {c.command, file}};
    for (const std::vector<std::string>& args : ways) {
      // When a file is named, standard input is left empty. An output equal to c.output can then
      // only have come from the file.
      const std::string feed =
          args.size() == 2 && args[1] == file ? "" : c.input;
      const ProgramOutcome got = Bramble(args, feed);
      EXPECT_EQ(got.status, 0) << c.command << " " << c.input;
      EXPECT_EQ(got.out, c.output) << c.command << " " << c.input;
      EXPECT_EQ(got.err, c.note) << c.command << " " << c.input;
    }
  }
}

// The file is literally named -h. After "--" it is taken as an input path, not as the help option
// that -h alone selects (see the help test).
TEST(BrambleCliTest, DoubleDashEndsTheOptions) {
  const TempFolder folder;
  folder.Write("-h", "x=1");
  const ProgramOutcome got =
      RunProgram(kBramble, {"format", "--", "-h"}, "", folder.path());
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.out, "x = 1");
}

TEST(BrambleCliTest, Utf8GoesInAndComesOutAsUtf8) {
  // The \xff cases feed a byte that is not UTF-8; it must come out unchanged beside the formatted
  // or decoded text.
  const std::vector<Case> cases = {
      {"format", "var s=\"中文\";", "var s = \"中文\";"},
      {"format", "var s=\"\xff\";", "var s = \"\xff\";"},
      // The minifier counts characters above ASCII as word characters.
      {"minify", "var 名字 = \"值\" ;", "var 名字=\"值\";"},
      {"unpack", "eval(\"'中' + \\\"\xff文\\\"\")", "'中' + \"\xff文\""},
  };
  for (const Case& c : cases) {
    const ProgramOutcome got = Bramble({c.command}, c.input);
    EXPECT_EQ(got.status, 0) << c.input << ": " << got.err;
    EXPECT_EQ(got.out, c.output) << c.input;
  }
}

TEST(BrambleCliTest, PackThenUnpackGivesTheBytesBack) {
  const std::vector<std::string> texts = {
      "var s = '中文';\r\nalert(s); // 注释\n",
      // Bytes that are not UTF-8: a lone continuation byte, a byte that
      // starts nothing, a lead byte without its continuation, and pairs
      // that would read as one GB18030 character ("\xe9\xe8" is Latin-1).
      "var raw = '\x80 \xff \xe4 \xc3(';\nraw\n",
      "var latin = '\xe9\xe8', cut = '\xe4\xb8', joined = '\xe4\xe4\xb8\xad';",
      "a\\nb 'quoted' \"double\"\u2028x",
  };
  const TempFolder folder;
  for (const std::string& text : texts) {
    // Each text is packed from standard input first; a failed pack stops the checks for that text.
    const ProgramOutcome packed = Bramble({"pack"}, text);
    ASSERT_EQ(packed.status, 0) << text << ": " << packed.err;
    EXPECT_TRUE(packed.out.starts_with(kPackedPrefix)) << text;
    // A pack output holds no line feed, even for inputs with CR LF, line feeds and a line
    // separator.
    EXPECT_EQ(packed.out.find('\n'), std::string::npos) << packed.out;
    // Unpack reads the packed text from a file, so both the file way and the round trip are
    // covered.
    const std::string file = folder.Write("packed.js", packed.out).string();
    const ProgramOutcome unpacked = Bramble({"unpack", file});
    EXPECT_EQ(unpacked.status, 0) << text << ": " << unpacked.err;
    EXPECT_TRUE(unpacked.out == text) << text;
  }
}

// The executable gives what the library gives, on real code with all its
// variety: js-beautify's own source.
TEST(BrambleCliTest, ResultsOnARealLibraryAreTheLibrarysOwn) {
  const std::string path = kModules + "js-beautify/js/lib/beautify.js";
  const std::string source = ReadFileBytes(path);
  // More than 100000 bytes shows that the library's real source was read.
  ASSERT_GT(source.size(), 100000u);

  ScriptError error;
  // The reference results come from RunFormatter in this process, with the editor's UTF-8
  // conversions on both sides. The checks below compare the false call with the format command and
  // the true call with minify.
  const std::string formatted =
      BytesToEditorUtf8(RunFormatter(EditorUtf8ToBytes(source), false, &error));
  ASSERT_EQ(error.Number, "0") << error.Description;
  std::string minified =
      BytesToEditorUtf8(RunFormatter(EditorUtf8ToBytes(source), true, &error));
  ASSERT_EQ(error.Number, "0") << error.Description;
  // The library's minified text starts with a line feed that the minify command drops, so the line
  // feed is removed before the outputs are compared.
  ASSERT_EQ(minified.front(), '\n');
  minified.erase(0, 1);

  const ProgramOutcome format = Bramble({"format", path});
  EXPECT_EQ(format.status, 0) << format.err;
  EXPECT_TRUE(format.out == formatted);
  const ProgramOutcome minify = Bramble({"minify"}, source);
  EXPECT_EQ(minify.status, 0) << minify.err;
  EXPECT_TRUE(minify.out == minified);

  // Packing the file and unpacking through standard input must give the source back byte for byte.
  const ProgramOutcome pack = Bramble({"pack", path});
  ASSERT_EQ(pack.status, 0) << pack.err;
  const ProgramOutcome unpack = Bramble({"unpack"}, pack.out);
  EXPECT_EQ(unpack.status, 0) << unpack.err;
  EXPECT_TRUE(unpack.out == source);
}

TEST(BrambleCliTest, AScriptErrorGoesToStandardErrorWithItsPlace) {
  struct ErrorCase {
    std::string command, input, message;
  };
  const std::vector<ErrorCase> cases = {
      // A decoder that throws is reported; the transform's own script
      // holds the place.
      {"unpack", "eval(function(p,a,c,k,e,d){throw 'bad'}('',0,0,[],0,{}))",
       "bad"},
      {"minify", "var s = \"abc", "unterminated string literal: -1\n"},
      {"minify", "var s = \"abc\ndef\";", "unterminated string literal: \\n\n"},
      {"minify", "a(); /* open", "Unterminated comment.\n"},
      {"minify", "x = /abc", "unterminated Regular Expression literal\n"},
      {"pack", "!!! ---", "bramble: pack: script error at line "},
      {"pack", "", "bramble: pack: script error at line "},
      // A syntax error of the input: the place is in the input.
      {"unminify", "f(1,\n  2));",
       "bramble: unminify: script error at line 2, column 4: Unexpected "
       "token\n"},
  };
  for (const ErrorCase& c : cases) {
    const ProgramOutcome got = Bramble({c.command}, c.input);
    // Every script error exits with status 1 and leaves standard output empty; message only has to
    // appear somewhere in standard error.
    EXPECT_EQ(got.status, 1) << c.input;
    EXPECT_EQ(got.out, "") << c.input;
    EXPECT_NE(got.err.find(c.message), std::string::npos)
        << c.input << ": " << got.err;
    // Every command but unpack must also report a column along with the line.
    if (c.command != "unpack") {
      EXPECT_NE(got.err.find(", column "), std::string::npos) << got.err;
    }
  }
}

TEST(BrambleCliTest, InputThatCannotBeReadIsReported) {
  const TempFolder folder;
  const std::string missing = (folder.path() / "missing.js").string();
  struct InputCase {
    std::vector<std::string> args;
    std::string input, message;
  };
  // The zero byte needs the length-3 constructor: a string built from the literal alone would end
  // before it.
  const std::vector<InputCase> cases = {
      {{"format", missing}, "", missing + ": No such file or directory"},
      {{"minify", folder.path().string()}, "", "Is a directory"},
      {{"pack"},
       std::string("a\0b", 3),
       "standard input: holds a zero byte at offset 1"},
      // An endless input stops at the workbench's bound of 1 GiB.
      {{"format", "/dev/zero"}, "", "/dev/zero: too large (more than 1 GiB)"},
  };
  for (const InputCase& c : cases) {
    const ProgramOutcome got = Bramble(c.args, c.input);
    // Input that cannot be read exits with status 3 and writes nothing to standard output; the
    // message names the file or standard input and the cause.
    EXPECT_EQ(got.status, 3) << c.message;
    EXPECT_EQ(got.out, "") << c.message;
    EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
  }
}

TEST(BrambleCliTest, CommandLineMistakesExitWithStatusTwo) {
  struct UsageCase {
    std::vector<std::string> args;
    std::string message;
  };
  // Each usage error exits with status 2 and points to bramble --help; "Format" shows that command
  // names are matched case-sensitively.
  const std::vector<UsageCase> cases = {
      {{}, "no command given"},
      {{"beautify"}, "unknown command 'beautify'"},
      {{"Format"}, "unknown command 'Format'"},
      {{"format", "a.js", "b.js"}, "too many arguments"},
      {{"format", "--width=2"}, "unknown option '--width=2'"},
  };
  for (const UsageCase& c : cases) {
    const ProgramOutcome got = Bramble(c.args, "x=1");
    EXPECT_EQ(got.status, 2) << c.message;
    EXPECT_EQ(got.out, "") << c.message;
    EXPECT_NE(got.err.find(c.message), std::string::npos) << got.err;
    EXPECT_NE(got.err.find("bramble --help"), std::string::npos) << got.err;
  }
}

// --help and --version answer on standard output with status 0, whatever
// else the command line holds.
TEST(BrambleCliTest, HelpAndVersionAnswerOnStandardOutput) {
  struct InfoCase {
    std::vector<std::string> args;
    // The whole output, or pieces it holds.
    std::string whole;
    std::vector<std::string> pieces;
  };
  // Pieces the help must hold: the usage line, each of the five commands, the version option, the
  // encoding, "60 seconds" and the exit statuses 0 to 3.
  const std::vector<std::string> help_topics = {"Usage: bramble COMMAND [FILE]",
                                                "\n  format ",
                                                "\n  minify ",
                                                "\n  pack ",
                                                "\n  unpack ",
                                                "\n  unminify\n",
                                                "--version",
                                                "UTF-8",
                                                "60 seconds",
                                                "Exit status",
                                                "\n  0 ",
                                                "\n  1 ",
                                                "\n  2 ",
                                                "\n  3 "};
  // The version set in CMake's project().
  const std::string version = "bramble " BRAMBLE_PROJECT_VERSION "\n";
  // Help is given even after a command. The version is given even beside a missing file and when
  // it comes last.
  const std::vector<InfoCase> cases = {
      {{"--help"}, "", help_topics},
      {{"-h"}, "", help_topics},
      {{"unpack", "--help"}, "", help_topics},
      {{"--version"}, version, {}},
      {{"format", "no-such-file.js", "--version"}, version, {}},
  };
  for (const InfoCase& c : cases) {
    // No input is fed, so neither answer can depend on standard input.
    const ProgramOutcome got = Bramble(c.args);
    EXPECT_EQ(got.status, 0) << c.args.back();
    EXPECT_EQ(got.err, "") << c.args.back();
    // An empty whole means that only the pieces are checked.
    if (!c.whole.empty()) {
      EXPECT_EQ(got.out, c.whole);
    }
    for (const std::string& piece : c.pieces) {
      EXPECT_NE(got.out.find(piece), std::string::npos) << piece;
    }
  }
}

}  // namespace
}  // namespace bramble
