// Files named by bundles and maps land inside the output folder, whatever
// their names say.
#include "cli/files_under.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// Each named path with the form it is cleaned to, or nullopt when it is refused. Per the table,
// schemes, drive letters, leading slashes, leading ".." parts and "." parts are dropped, and an
// inner "a/.." pair is folded away. A ".." that climbs above a name the path already gave is
// refused. So are a name left empty, a zero byte and the 303-byte name.
TEST(FilesUnderTest, NamedPathsAreCleanedIntoTheFolder) {
  const struct {
    std::string named;
    std::optional<std::string> clean;
  } cases[] = {
      {"webpack://app/./src/x.ts", "app/src/x.ts"},
      {"webpack:///./src/x.ts", "src/x.ts"},
      {"../src/x.ts", "src/x.ts"},
      {"../../../etc/passwd", "etc/passwd"},
      {"/abs/x.js", "abs/x.js"},
      {"C:\\work\\x.js", "work/x.js"},
      {"file:///home/u/x.js", "home/u/x.js"},
      {"src/a/../b/./x.js", "src/b/x.js"},
      {"模块/入口.js", "模块/入口.js"},
      // What cannot be made safe, or names no file.
      {"src/../../x.js", std::nullopt},
      {"webpack://", std::nullopt},
      {"./", std::nullopt},
      {std::string("a\0b.js", 6), std::nullopt},
      {std::string(300, 'x') + ".js", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanRelativePath(c.named), c.clean) << c.named;
  }
}

// Reads a whole file as bytes; a file that cannot be opened gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FilesUnderWriteTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array. root_ then
  // names a fresh folder, which TearDown removes with everything in it.
  void SetUp() override {
    char pattern[] = "/tmp/bramble-files-under-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(FilesUnderWriteTest, WritesEachFileAndRenamesTheSecondOfTwo) {
  const fs::path out = root_ / "out";
  // The first three names all clean to app/src/x.ts. The first keeps that name, and the later two
  // get ~2 and ~3 before the extension, in the order given.
  const NamedFile files[] = {
      {"webpack://app/./src/x.ts", "one"},
      {"app/src/x.ts", "two"},
      {"webpack://app/src/x.ts", "three"},
      {"C:\\lib\\bytes.bin", std::string("\0\xff\x80", 3)},
      {"src/../../escape.js", "never"},
  };
  std::string error;
  const WrittenFiles written = WriteFilesUnder(out, files, &error);
  // A refused name is not an error: it goes to refused with its name and ": " in front, and error
  // stays empty.
  EXPECT_EQ(error, "");
  EXPECT_EQ(written.written,
            (std::vector<std::string>{"app/src/x.ts", "app/src/x~2.ts",
                                      "app/src/x~3.ts", "lib/bytes.bin"}));
  ASSERT_EQ(written.refused.size(), 1u);
  // rfind from position 0 returns 0 only when the entry starts with the given text.
  EXPECT_EQ(written.refused[0].rfind("src/../../escape.js: ", 0), 0u);
  EXPECT_EQ(Read(out / "app/src/x.ts"), "one");
  EXPECT_EQ(Read(out / "app/src/x~2.ts"), "two");
  EXPECT_EQ(Read(out / "app/src/x~3.ts"), "three");
  EXPECT_EQ(Read(out / "lib/bytes.bin"), std::string("\0\xff\x80", 3));
  EXPECT_FALSE(fs::exists(root_ / "escape.js"));
}

TEST_F(FilesUnderWriteTest, NeverFollowsALinkOutOfTheFolder) {
  const fs::path out = root_ / "out";
  const fs::path outside = root_ / "outside";
  fs::create_directories(out);
  fs::create_directories(outside);
  // linked is a folder link leading out of out, and file.js is a link to a file in outside that
  // does not exist yet.
  fs::create_directory_symlink(outside, out / "linked");
  fs::create_symlink(outside / "target.js", out / "file.js");
  const NamedFile files[] = {
      {"linked/x.js", "through a folder link"},
      {"file.js", "through a file link"},
      {"fine.js", "kept"},
  };
  std::string error;
  const WrittenFiles written = WriteFilesUnder(out, files, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(written.written, std::vector<std::string>{"fine.js"});
  EXPECT_EQ(written.refused.size(), 2u);
  // Nothing was written through either link: outside stays empty, and only fine.js is written.
  EXPECT_TRUE(fs::is_empty(outside));
}

}  // namespace
}  // namespace bramble
