// bramble sources run as a user runs it, on scripts in files and on the
// local test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"
#include "tests/cli/source_map_samples.h"
#include "tests/loading/local_servers.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

const auto* const servers =
    ::testing::AddGlobalTestEnvironment(new LocalServers);

ProgramOutcome Sources(const std::string& script, const fs::path& out) {
  return RunProgram(BRAMBLE_EXECUTABLE, {"sources", script, "-o", out.string()},
                    "");
}

// The listing bramble writes: one relative path a line.
std::string Listing(const std::vector<std::string>& paths) {
  std::string listing;
  for (const std::string& path : paths) listing += path + "\n";
  return listing;
}

// The maps esbuild and terser make give back their files, byte for byte,
// at their paths relative to the map, from a file or from the web.
TEST(SourcesCommandTest, ToolMadeMapsGiveBackTheirFiles) {
  const fs::path served = LocalServers::Folder() / "files";
  const ToolSamples samples = MakeToolSamples(served);
  ASSERT_EQ(samples.error, "");
  struct Case {
    std::string script;
    const MappedScript& sample;
    std::vector<std::string> written;
  };
  const std::vector<Case> cases = {
      {(served / samples.esbuild.script).string(),
       samples.esbuild,
       {"src/util.ts", "src/main.ts"}},
      {LocalServers::Http() + "/files/" + samples.esbuild.script,
       samples.esbuild,
       {"src/util.ts", "src/main.ts"}},
      {LocalServers::Http() + "/files/" + samples.terser.script,
       samples.terser,
       {"lib.js"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const TempFolder out;
    const ProgramOutcome got = Sources(c.script, out.path() / "originals");
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.out, Listing(c.written));
    for (size_t i = 0; i < c.written.size(); ++i) {
      EXPECT_EQ(ReadFileBytes(out.path() / "originals" / c.written[i]),
                c.sample.originals[i].text);
    }
  }
}

// Maps name their files in many ways; each lands inside the folder at the
// path that it names, and none is refused.
TEST(SourcesCommandTest, FilesNamedEveryWayLandInsideTheFolder) {
  struct Named {
    std::string in_map, written;
  };
  const std::vector<Named> names = {
      {"webpack://app/./src/x.ts", "app/src/x.ts"},
      {"webpack:///./src/v.ts", "src/v.ts"},
      {"../src/y.ts", "src/y.ts"},
      {"../../../../etc/z.js", "etc/z.js"},
      {"/abs/w.js", "abs/w.js"},
      {"C:\\\\win\\\\u.js", "win/u.js"},
      {"src/中文 名.js", "src/中文 名.js"},
      {"./a/b/../c.js", "a/c.js"},
  };
  std::string sources, contents, mappings;
  std::vector<std::string> expected;
  for (size_t i = 0; i < names.size(); ++i) {
    sources += (i ? "," : "") + ("\"" + names[i].in_map + "\"");
    contents += (i ? "," : "") + ("\"file " + std::to_string(i) + "\\n\"");
    // One mapping into each file, all on the script's one line.
    mappings += i == 0 ? "AAAA" : ",CCAA";
    expected.push_back(names[i].written);
  }
  const TempFolder folder;
  folder.Write("many.js.map", R"({"version":3,"sources":[)" + sources +
                                  R"(],"sourcesContent":[)" + contents +
                                  R"(],"names":[],"mappings":")" + mappings +
                                  "\"}");
  const fs::path script =
      folder.Write("many.js", "many();\n//# sourceMappingURL=many.js.map\n");
  const ProgramOutcome got = Sources(script.string(), folder.path() / "out");
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.err, "");
  EXPECT_EQ(got.out, Listing(expected));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ReadFileBytes(folder.path() / "out" / expected[i]),
              "file " + std::to_string(i) + "\n")
        << expected[i];
  }
}

// What keeps files from being written is said on standard error, with the
// exit status; a map that lacks some texts still gives the others.
TEST(SourcesCommandTest, ProblemsAreReportedWithTheirStatus) {
  const TempFolder folder;
  const auto script = [&](const std::string& name, const std::string& map) {
    if (!map.empty()) folder.Write(name + ".map", map);
    return folder.Write(name, "f();\n//# sourceMappingURL=" + name + ".map\n")
        .string();
  };
  struct Case {
    std::string script;
    int status;
    std::string out, err;
  };
  const std::vector<Case> cases = {
      {folder.Write("plain.js", "f();\n").string(), 1, "",
       "names no source map"},
      {script("gone.js", ""), 3, "", "gone.js.map: No such file or directory"},
      {script("bad.js", "{\"version\":"), 1, "",
       "the source map is not valid JSON: "},
      {script("other.js",
              R"({"version":3,"file":"x.min.js","sources":["a.js"],)"
              R"("sourcesContent":["a"],"names":[],"mappings":"AAAA"})"),
       1, "", "belongs to another script: its file is x.min.js"},
      {script("partial.js",
              R"({"version":3,"sources":["a.js","b.js"],)"
              R"("sourcesContent":["a",null],"names":[],"mappings":"AAAA"})"),
       0, "a.js\n", "the source map holds no text for 1 file(s): b.js"},
      {LocalServers::Http() + "/notfound", 1, "", "names no source map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramOutcome got = Sources(c.script, folder.path() / "out");
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.out, c.out);
    EXPECT_NE(got.err.find(c.err), std::string::npos) << got.err;
    EXPECT_EQ(got.err.rfind("bramble: sources: ", 0), 0u) << got.err;
  }
  // The command line itself.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"sources", "a.js"},
           {"sources", "-o", "out"},
           {"sources", "a.js", "b.js", "-o", "out"},
           {"sources", "a.js", "--width", "-o", "out"}}) {
    const ProgramOutcome got = RunProgram(BRAMBLE_EXECUTABLE, args, "");
    EXPECT_EQ(got.status, 2) << got.err;
    EXPECT_NE(got.err.find("bramble --help"), std::string::npos) << got.err;
  }
  const ProgramOutcome help =
      RunProgram(BRAMBLE_EXECUTABLE, {"sources", "--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("bramble sources FILE_OR_URL -o DIR"),
            std::string::npos);
}

}  // namespace
}  // namespace bramble
