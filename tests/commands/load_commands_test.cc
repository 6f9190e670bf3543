#include "commands/load_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/loading/local_servers.h"
#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const auto* const servers =
    ::testing::AddGlobalTestEnvironment(new LocalServers);

// "中文 ok é" as UTF-8, and the same characters in code page 936.
const std::string kUtf8Bytes = "\xE4\xB8\xAD\xE6\x96\x87 ok \xC3\xA9";
const std::string kAnsiText = "\xD6\xD0\xCE\xC4 ok \xA8\xA6";

class LoadCommandsTest : public WindowTest {
 protected:
  void Load(const std::string& address) {
    window().address_box().setText(ToQString(TextFromUtf8(address)));
    QTest::mouseClick(&Button("btn_读取"), Qt::LeftButton);
  }
  // Waits until the editor holds `bytes`.
  bool EditorBecomes(const std::string& bytes, int timeout_ms = kPatienceMs) {
    return QTest::qWaitFor([&] { return GetEditorText(editor()) == bytes; },
                           timeout_ms);
  }
  bool OutputGrowsTo(size_t lines, int timeout_ms = kPatienceMs) {
    return QTest::qWaitFor([&] { return NewOutputLines().size() >= lines; },
                           timeout_ms);
  }
  static fs::path WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(LoadCommandsTest, FilesAreReadWholeAndNeverDecoded) {
  const fs::path file =
      WriteFile(LocalServers::Folder() / "code.js", kUtf8Bytes);
  window().utf8_box().setChecked(true);  // plays no part for files
  SetCode("before");
  Load(file.string());
  ASSERT_TRUE(EditorBecomes(kUtf8Bytes));
  EXPECT_EQ(window().address_box().text().toStdString(), file.string());
  // One undo step brings the old text back.
  editor().send(SCI_UNDO);
  EXPECT_EQ(GetEditorText(editor()), "before");
  // A relative path is taken against the program's folder; a zero byte
  // ends the text.
  const fs::path beside =
      fs::path(QCoreApplication::applicationDirPath().toStdString()) /
      "load_commands_test_input.js";
  WriteFile(beside, std::string("ab\0cd", 5));
  Load(beside.filename().string());
  EXPECT_TRUE(EditorBecomes("ab"));
  fs::remove(beside);
  // An empty file is a success: the editor is emptied.
  Load(WriteFile(LocalServers::Folder() / "empty.js", "").string());
  EXPECT_TRUE(EditorBecomes(""));
  EXPECT_EQ(NewOutputLines(), Lines{});
}

TEST_F(LoadCommandsTest, DownloadsAreDecodedWhenTheBoxIsTicked) {
  Load(LocalServers::Http() + "/utf8");
  ASSERT_TRUE(EditorBecomes(kUtf8Bytes));  // the bytes, shown as 936 text
  window().utf8_box().setChecked(true);
  Load(LocalServers::Https() + "/utf8");
  EXPECT_TRUE(EditorBecomes(kAnsiText));
  // An error status is a page like any other.
  Load(LocalServers::Http() + "/notfound");
  EXPECT_TRUE(EditorBecomes("no such page"));
  EXPECT_EQ(NewOutputLines(), Lines{});
}

TEST_F(LoadCommandsTest, AFailedLoadKeepsTheTextAndSaysWhy) {
  SetCode("keep me");
  Load(LocalServers::Folder().string());  // a directory cannot be read
  ASSERT_TRUE(OutputGrowsTo(1));
  EXPECT_EQ(NewOutputLines()[0], "==> 读取失败：" +
                                     LocalServers::Folder().string() +
                                     ": not a regular file (a directory)");
  Load("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x.js");
  ASSERT_TRUE(OutputGrowsTo(2));
  EXPECT_EQ(NewOutputLines()[1].rfind("==> 读取失败：", 0), 0u);
  EXPECT_GT(NewOutputLines()[1].size(), std::string("==> 读取失败：").size());
  EXPECT_EQ(GetEditorText(editor()), "keep me");
}

// The resident size of this process in MB.
long ResidentMb() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE) / (1 << 20);
}

// Loads that could run without end, or that are no file at all, stop at
// once or at 1 GiB; a large file still loads. Memory stays bounded and a
// failure keeps the editor's text.
TEST_F(LoadCommandsTest, LoadsAreBoundedAndAFailureKeepsTheText) {
  const fs::path fifo = LocalServers::Folder() / "no-writer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string line = "var a = 1;\n";
  std::string large;
  large.reserve(50 << 20);
  while (large.size() < (50 << 20)) large += line;
  const fs::path large_file =
      WriteFile(LocalServers::Folder() / "large.js", large);
  const std::string folder = LocalServers::Folder().string();
  const std::string failed = "==> 读取失败：";
  const std::string too_large = failed + "Response too large (more than 1 GiB)";
  struct Case {
    std::string address;
    std::string output;  // the line written; empty: the load succeeds
    long max_growth_mb;  // how far the resident size may grow meanwhile
  };
  const std::vector<Case> cases = {
      {"/dev/zero", failed + "/dev/zero: not a regular file (a device)", 64},
      {fifo.string(), failed + fifo.string() + ": not a regular file (a FIFO)",
       64},
      {folder, failed + folder + ": not a regular file (a directory)", 64},
      // The body grows to its bound of 1 GiB, copied once more while its
      // buffer doubles; the sanitizer build adds its shadow and quarantine.
      // Without the bound it passes this within a second or two.
      {LocalServers::Http() + "/endless", too_large, 3072},
      {LocalServers::Http() + "/huge", too_large, 64},
      {large_file.string(), "", 1024},
  };
  for (const Case& c : cases) {
    SetCode("keep me");
    const size_t lines_before = NewOutputLines().size();
    const long resident_before = ResidentMb();
    long resident_peak = resident_before;
    Load(c.address);
    const bool ended = QTest::qWaitFor(
        [&] {
          resident_peak = std::max(resident_peak, ResidentMb());
          return c.output.empty() ? editor().send(SCI_GETLENGTH) ==
                                        static_cast<sptr_t>(large.size())
                                  : NewOutputLines().size() > lines_before;
        },
        120000);
    ASSERT_TRUE(ended) << c.address;
    const Lines lines = NewOutputLines();
    EXPECT_EQ(Lines(lines.begin() + lines_before, lines.end()),
              c.output.empty() ? Lines{} : Lines{c.output})
        << c.address;
    EXPECT_EQ(GetEditorText(editor()), c.output.empty() ? large : "keep me")
        << c.address;
    EXPECT_LT(resident_peak - resident_before, c.max_growth_mb) << c.address;
  }
}

TEST_F(LoadCommandsTest, ALaterLoadSupersedesASlowOneAndTheWindowAnswers) {
  SetCode("var old = 1;");
  // Forty pieces a tenth of a second apart: four seconds.
  Load(LocalServers::Http() + "/slow?pieces=40&pause=0.1");
  // The window answers while the slow load runs.
  SetExpression("6*7");
  QTest::mouseClick(&Button("btn_eval"), Qt::LeftButton);
  EXPECT_EQ(NewOutputLines().back(), "==> 42");
  Load(LocalServers::Http() + "/hello");
  ASSERT_TRUE(EditorBecomes("hello world"));
  // The superseded load never reaches the editor nor the output box.
  QTest::qWait(4500);
  EXPECT_EQ(GetEditorText(editor()), "hello world");
  EXPECT_EQ(NewOutputLines(), (Lines{"==> 加载成功！", "==> 42"}));
}

TEST_F(LoadCommandsTest, EnterLoadsAndADoubleClickEmptiesTheAddress) {
  window().address_box().setText(
      QString::fromStdString(LocalServers::Http() + "/hello"));
  QTest::keyRelease(&window().address_box(), Qt::Key_A);
  QTest::keyRelease(&window().address_box(), Qt::Key_Return,
                    Qt::ControlModifier);
  ASSERT_TRUE(EditorBecomes("hello world"));
  SetCode("stays");
  QTest::mouseDClick(&window().address_box(), Qt::LeftButton);
  EXPECT_EQ(window().address_box().text(), "");
  QTest::qWait(300);
  EXPECT_EQ(GetEditorText(editor()), "stays");
  EXPECT_EQ(NewOutputLines(), Lines{});
}

}  // namespace
}  // namespace bramble
