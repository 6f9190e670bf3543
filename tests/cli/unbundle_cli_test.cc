// `bramble unbundle FILE -o DIR` on bundles that webpack 5 and browserify
// (npm) make at test time (tests/scripts/bundle.js).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/run_program.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

const std::string kBramble = BRAMBLE_EXECUTABLE;

// Runs tests/scripts/bundle.js under Node with the bundle kind and takes the bundle from its
// standard output. A failed run is a nonfatal test failure that still returns whatever was
// printed, so the calling test goes on with that.
std::string MakeBundle(const std::string& kind) {
  const ProgramOutcome made = RunProgram(
      BRAMBLE_NODE,
      {std::string(BRAMBLE_SOURCE_DIR) + "/tests/scripts/bundle.js", kind}, "");
  EXPECT_EQ(made.status, 0) << made.err;
  return made.out;
}

// Every file under `dir`, as relative paths, sorted.
std::vector<std::string> FilesUnder(const fs::path& dir) {
  std::vector<std::string> files;
  // A missing folder gives an empty list, so a test that expects no files does not need to create
  // the folder.
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      // generic_string uses / separators, so names compare equal to expected ones such as
      // lib/math.js.
      files.push_back(entry.path().lexically_relative(dir).generic_string());
    }
  }
  // recursive_directory_iterator has no fixed order; sorting makes the comparison with an expected
  // list stable.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(UnbundleCliTest, WritesOneFilePerModuleWhereTheBundleNamesIt) {
  struct Case {
    std::string kind, report;
    // Each file and the marker its code holds.
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Case cases[] = {
      {"webpack-dev",
       "bramble: unbundle: 拆包：webpack 5，4 个模块\n",
       {{"src/greet.js", "marker:greet"},
        {"src/index.js", "marker:index"},
        {"src/lib/math.js", "marker:math"},
        {"src/lib/shapes.js", "marker:shapes"}}},
      {"browserify",
       "bramble: unbundle: 拆包：browserify，4 个模块\n",
       {{"greet.js", "marker:greet"},
        {"index.js", "marker:index"},
        {"lib/math.js", "marker:math"},
        {"lib/shapes.js", "marker:shapes"}}},
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    const fs::path input = folder.Write("bundle.js", MakeBundle(c.kind));
    const fs::path out = folder.path() / "out";
    const ProgramOutcome got = RunProgram(
        kBramble, {"unbundle", input.string(), "-o", out.string()}, "");
    EXPECT_EQ(got.status, 0) << c.kind << got.err;
    EXPECT_EQ(got.err, c.report);
    std::vector<std::string> expected;
    for (const auto& [file, marker] : c.files) {
      expected.push_back(file);
      const std::string code = ReadFileBytes(out / file);
      for (const auto& [other, other_marker] : c.files) {
        // Each file must hold its own marker and none of the others'. For example, src/greet.js
        // must contain marker:greet but not marker:math, so a module cut at the wrong place or
        // code copied into two files fails here.
        EXPECT_EQ(code.find(other_marker) != std::string::npos,
                  other_marker == marker)
            << file << " and " << other_marker << ":\n"
            << code;
      }
    }
    // Each case lists its files already sorted, so this also checks that no file beyond the four
    // modules is written.
    EXPECT_EQ(FilesUnder(out), expected) << c.kind;
    // Standard output lists them in the bundle's order.
    EXPECT_NE(got.out.find(c.files[0].first + "\n"), std::string::npos)
        << got.out;
  }
}

TEST(UnbundleCliTest, NumberedModulesAndTheRuntimesEntryFromStandardInput) {
  const TempFolder folder;
  const fs::path out = folder.path() / "out";
  const ProgramOutcome got = RunProgram(
      kBramble, {"unbundle", "-o", out.string(), "-"}, MakeBundle("webpack"));
  EXPECT_EQ(got.status, 0) << got.err;
  const std::vector<std::string> files = FilesUnder(out);
  // ASSERT stops the test here, so the lookups below never run on a wrong set of files.
  ASSERT_EQ(files.size(), 4u) << got.out;
  EXPECT_NE(std::find(files.begin(), files.end(), "index.js"), files.end());
  EXPECT_NE(ReadFileBytes(out / "index.js").find("marker:index"),
            std::string::npos);
}

TEST(UnbundleCliTest, PathThroughALinkOutOfTheFolderIsRefused) {
  const TempFolder folder;
  const fs::path input = folder.Write("bundle.js", MakeBundle("browserify"));
  const fs::path out = folder.path() / "out";
  const fs::path elsewhere = folder.path() / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  // out/lib is a link to a sibling folder, so writing lib/math.js through it would place the file
  // outside the output folder.
  fs::create_directory_symlink(elsewhere, out / "lib");
  const ProgramOutcome got = RunProgram(
      kBramble, {"unbundle", input.string(), "-o", out.string()}, "");
  // Status 3 is expected when some files are refused; greet.js and index.js do not pass through
  // lib, so they are still written and listed.
  EXPECT_EQ(got.status, 3) << got.err;
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_NE(got.err.find("bramble: unbundle: refused lib/math.js: "),
            std::string::npos)
      << got.err;
  EXPECT_NE(got.err.find("bramble: unbundle: refused lib/shapes.js: "),
            std::string::npos)
      << got.err;
  EXPECT_EQ(got.out, "greet.js\nindex.js\n");
}

TEST(UnbundleCliTest, NoBundleSyntaxErrorsAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    std::string input, err;
    int status;
  };
  const TempFolder folder;
  const std::string out = (folder.path() / "out").string();
  // Status 1 is for input that is read but gives no modules or does not parse. Status 2 is for
  // command-line mistakes, which also point at bramble --help. The first two cases give no FILE
  // and feed the bundle through standard input.
  const Case cases[] = {
      {{"unbundle", "-o", out},
       "var a = 1;",
       "bramble: unbundle: 没有找到可拆分的模块\n",
       1},
      {{"unbundle", "-o", out},
       "var a = ;",
       "bramble: unbundle: script error: Unexpected token (1:8)\n",
       1},
      {{"unbundle", "-"},
       "",
       "bramble: unbundle: no output folder given (-o DIR)\n"
       "Try 'bramble --help'.\n",
       2},
      {{"unbundle", "-", "-o"},
       "",
       "bramble: unbundle: -o needs a folder\nTry 'bramble --help'.\n",
       2},
      {{"unbundle", "a.js", "b.js", "-o", out},
       "",
       "bramble: too many arguments: one FILE at most\n"
       "Try 'bramble --help'.\n",
       2},
  };
  for (const Case& c : cases) {
    const ProgramOutcome got = RunProgram(kBramble, c.args, c.input);
    // The last argument names the case in the failure message.
    EXPECT_EQ(got.status, c.status) << c.args.back();
    EXPECT_EQ(got.err, c.err);
    EXPECT_EQ(got.out, "");
  }
  // No case may create the output folder, not even the cases that get as far as reading the
  // bundle.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace bramble
