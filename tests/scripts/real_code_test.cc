// The transforms on real libraries: the ones that npm installs for the
// build (js-beautify and its dependencies), and the program's own scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "scripts/run_formatter.h"
#include "scripts/run_packer.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kSourceDir = BRAMBLE_SOURCE_DIR;
const std::string kModules = kSourceDir + "/node_modules/";

const std::vector<std::string> kLibraries = {
    kModules + "js-beautify/js/lib/beautify.js",
    kModules + "js-beautify/js/lib/beautify-css.js",
    kModules + "js-beautify/js/lib/beautify-html.js",
    kModules + "js-beautify/js/lib/beautifier.min.js",
    kModules + "commander/lib/command.js",
    kModules + "semver/classes/range.js",
    kSourceDir + "/scripts/jsmin.js",
    kSourceDir + "/scripts/packer.js",
};

// A file's text as the program's bytes (the files are UTF-8).
std::string ReadSource(const std::string& path) {
  // Binary mode keeps the bytes as stored, so CRLF or other line ends reach the converter
  // unchanged.
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // Reading to the end sets eof, which is the normal outcome here; a file that failed to open is
  // neither good nor at eof, so it fails the check with its path.
  EXPECT_TRUE(in.good() || in.eof()) << path;
  return EditorUtf8ToBytes(content.str());
}

TEST(RealCodeTest, FormattingMatchesJsBeautifysOwnCommandLine) {
  for (const std::string& path : kLibraries) {
    // The expected text comes from js-beautify's own command line run by Node on the same file,
    // with -m 0 and -e '\n' passed as its options.
    const std::string expected =
        ShellOutput("node '" + kModules +
                    "js-beautify/js/bin/js-beautify.js' -m 0 "
                    "-e '\\n' '" +
                    path + "'");
    // An empty result means Node or the script produced no output, so there is nothing to compare.
    ASSERT_FALSE(expected.empty()) << path;
    ScriptError error;
    // false asks for the formatted form; the same call with true gives the minified form used in
    // the next test.
    const std::string ours = RunFormatter(ReadSource(path), false, &error);
    EXPECT_EQ(error.Number, "0") << path << ": " << error.Description;
    // Our bytes go back to UTF-8 because the command's output is UTF-8; EXPECT_TRUE reports only
    // the path on a mismatch, not both whole texts.
    EXPECT_TRUE(BytesToEditorUtf8(ours) == expected) << path;
  }
}

// Whether `code` compiles as a function body: the program's own engine
// judges.
std::string ParseResult(ScriptHost& host, const std::string& code) {
  // Run calls the script function parses defined in the next test, which returns 'ok' or the text
  // of the syntax error.
  return host.Run("parses", code);
}

TEST(RealCodeTest, MinifiedLibrariesStillParseAndPackedOnesComeBack) {
  ScriptHost host;
  host.Init();
  // Function(src) only compiles the body and never runs it, so the check cannot execute library
  // code.
  host.ExecuteStatement(
      "function parses(src) { try { Function(src); return 'ok'; }"
      " catch (e) { return String(e); } }");
  // The unpacker must load before thirdPartyUnpack is called, because that wrapper reaches
  // P_A_C_K_E_R.
  host.ExecuteStatement(ReadSource(
      kModules + "js-beautify/js/lib/unpackers/p_a_c_k_e_r_unpacker.js"));
  ASSERT_EQ(host.GetError().Number, "0") << host.GetError().Description;
  host.ExecuteStatement(
      "function thirdPartyUnpack(s) { return P_A_C_K_E_R.unpack(s); }");
  for (const std::string& path : kLibraries) {
    const std::string source = ReadSource(path);
    // Each original must parse first, so a later failure belongs to the transform.
    ASSERT_EQ(ParseResult(host, source), "ok") << path;
    ScriptError error;
    const std::string minified = RunFormatter(source, true, &error);
    EXPECT_EQ(error.Number, "0") << path << ": " << error.Description;
    EXPECT_LT(minified.size(), source.size()) << path;
    EXPECT_EQ(ParseResult(host, minified), "ok") << path;

    // Packing must round-trip exactly, both through our unpacker and through the js-beautify one.
    const std::string packed = RunPacker(host, PackerEntry::kPack, source);
    EXPECT_TRUE(RunPacker(host, PackerEntry::kUnpack, packed) == source)
        << path;
    EXPECT_TRUE(host.Run("thirdPartyUnpack", packed) == source) << path;
  }
  host.Destroy();
}

// GLSL in template literals and strings, indented with tabs: the minified
// file still defines the very same texts, tabs included.
TEST(RealCodeTest, MinifiedShaderChunksKeepTheirValues) {
  const std::string source =
      ReadSource(kSourceDir + "/tests/scripts/shader_chunks.js");
  ScriptError error;
  const std::string minified = RunFormatter(source, true, &error);
  ASSERT_EQ(error.Number, "0") << error.Description;
  EXPECT_LT(minified.size(), source.size());
  const std::string values = "JSON.stringify(shaderSummary)";
  ScriptHost original, small;
  original.Init();
  small.Init();
  original.ExecuteStatement(source);
  small.ExecuteStatement(minified);
  ASSERT_EQ(small.GetError().Number, "0") << small.GetError().Description;
  const std::string expected = original.Eval(values);
  // JSON.stringify writes a tab as backslash-t, so the two-character text is what is searched for.
  EXPECT_NE(expected.find("\\t"), std::string::npos);  // tabs, as JSON has them
  EXPECT_EQ(small.Eval(values), expected);
  original.Destroy();
  small.Destroy();
}

TEST(RealCodeTest, MinifiedPackerPacksLikeTheOriginal) {
  const std::string packer = ReadSource(kSourceDir + "/scripts/packer.js");
  ScriptHost original, minified;
  original.Init();
  minified.Init();
  original.ExecuteStatement(packer);
  minified.ExecuteStatement(RunFormatter(packer, true));
  ASSERT_EQ(minified.GetError().Number, "0") << minified.GetError().Description;
  // A short text with an escape, a line comment and a CRLF, then kLibraries[4], which is
  // commander's command.js.
  for (const std::string& text :
       {std::string("var a = 'b\\n' + c; // d\r\nx(y)"),
        ReadSource(kLibraries[4])}) {
    EXPECT_TRUE(minified.Run("encode", text) == original.Run("encode", text));
  }
  original.Destroy();
  minified.Destroy();
}

}  // namespace
}  // namespace bramble
