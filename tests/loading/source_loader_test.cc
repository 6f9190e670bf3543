/*
 * Tests ReadSource, which reads an address from disk or downloads an http or https address, and
 * returns a LoadedSource whose ok, text and reason are checked. The fixture lays out a program
 * folder and moves the current directory elsewhere, so relative addresses can only resolve against
 * the folder passed in. Downloads go to the servers of the global LocalServers environment.
 * Failures are also checked through LoadFailureText, which puts a fixed prefix before the reason,
 * and a cancel flag passed by pointer must stop a read.
 */
#include "loading/source_loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/loading/local_servers.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

// Registers LocalServers as a global environment; googletest owns the object and sets it up before
// the first test, so Folder(), Http() and Https() are ready in every fixture.
const auto* const servers =
    ::testing::AddGlobalTestEnvironment(new LocalServers);

// kUtf8Text is also the body the /utf8 page must yield unconverted; kAnsiText is what that same
// download must yield when the utf8 flag is set.
const std::string kUtf8Text = "\xE4\xB8\xAD\xE6\x96\x87 ok \xC3\xA9";
const std::string kAnsiText = "\xD6\xD0\xCE\xC4 ok \xA8\xA6";

// A program folder with files in it, and a current directory elsewhere, so
// that a relative path can only be found through the program folder.
class SourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = LocalServers::Folder() / "program";
    fs::create_directories(program_ / "scripts");
    Write("scripts/a.js", "var a = 1;");
    Write("scripts/utf8.js", kUtf8Text);
    Write("empty.js", "");
    // The length 5 matters: built from the literal alone, the string would stop at the zero byte
    // and the file would lack it.
    Write("nul.js", std::string("ab\0cd", 5));
    // The file system names it in UTF-8; the address box holds GB18030.
    Write("\xE4\xB8\xAD.js", "named in Chinese");
    // Points at gone.js, which is never written, so the link exists but cannot be opened.
    fs::create_symlink(program_ / "gone.js", program_ / "dangling.js");
    elsewhere_ = LocalServers::Folder() / "elsewhere";
    fs::create_directories(elsewhere_);
    saved_directory_ = fs::current_path();
    fs::current_path(elsewhere_);
  }
  void TearDown() override {
    fs::current_path(saved_directory_);
    // Removing the folder also lets the next SetUp make the link again, since create_symlink
    // throws if the link already exists.
    fs::remove_all(program_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps the bytes as given; the temporary stream flushes and closes at the end of
    // the statement.
    std::ofstream(program_ / name, std::ios::binary) << bytes;
  }

  fs::path program_;
  fs::path elsewhere_;
  fs::path saved_directory_;
};

TEST_F(SourceLoaderTest, ReadsFilesWholeAndUndecoded) {
  struct Case {
    std::string address;
    bool utf8;
    std::string text;
  };
  const std::vector<Case> cases = {
      {(program_ / "scripts/a.js").string(), false, "var a = 1;"},
      {"scripts/a.js", false, "var a = 1;"},  // from the program folder
      {"scripts/utf8.js", true, kUtf8Text},   // never decoded
      {"empty.js", false, ""},
      {"nul.js", false, "ab"},  // the text ends at the first zero byte
      {"\xD6\xD0.js", false, "named in Chinese"},
  };
  for (const Case& c : cases) {
    // For files the flag makes no difference: the utf8 row expects the bytes exactly as written,
    // and the GB18030 address must still find the file stored under its UTF-8 name.
    const LoadedSource source = ReadSource(c.address, c.utf8, program_);
    EXPECT_TRUE(source.ok) << c.address << ": " << source.reason;
    EXPECT_EQ(source.text, c.text) << c.address;
  }
}

TEST_F(SourceLoaderTest, AnEntryThatCannotBeReadFailsAndSaysWhy) {
  const std::string scripts = (program_ / "scripts").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"scripts", "scripts: not a regular file (a directory)"},
      {scripts, scripts + ": not a regular file (a directory)"},
      {"dangling.js", "dangling.js: No such file or directory"},
  };
  for (const auto& [address, reason] : cases) {
    const LoadedSource source = ReadSource(address, false, program_);
    EXPECT_FALSE(source.ok) << address;
    // Each reason is the address as given, relative or absolute, then a colon and the cause.
    EXPECT_EQ(source.reason, reason);
    EXPECT_EQ(LoadFailureText(source), TextFromUtf8("读取失败：") + reason);
  }
  // A read that is cancelled stops, as a failure.
  std::atomic<bool> cancel = true;
  // The flag is set before the call, so the read must check it and fail even for a file that
  // exists.
  const LoadedSource cancelled =
      ReadSource("scripts/a.js", false, program_, &cancel);
  EXPECT_FALSE(cancelled.ok);
  EXPECT_EQ(cancelled.reason, "scripts/a.js: cancelled");
}

TEST_F(SourceLoaderTest, DownloadsWhatIsNoFile) {
  const std::string http = LocalServers::Http();
  struct Case {
    std::string address;
    bool utf8;
    std::string text;
  };
  // With the flag set the download is converted, over HTTP and HTTPS alike; without it the body
  // comes back as sent.
  const std::vector<Case> cases = {
      {http + "/utf8", false, kUtf8Text},
      {http + "/utf8", true, kAnsiText},
      {LocalServers::Https() + "/utf8", true, kAnsiText},
      {http + "/notfound", false, "no such page"},  // an error page is text
      {http + "/empty", true, ""},
      {http + "/nul", false, "before"},
  };
  for (const Case& c : cases) {
    const LoadedSource source = ReadSource(c.address, c.utf8, program_);
    EXPECT_TRUE(source.ok) << c.address << ": " << source.reason;
    EXPECT_EQ(source.text, c.text) << c.address;
  }
}

TEST_F(SourceLoaderTest, AFailedDownloadSaysWhy) {
  // Four kinds of failure: an empty address, an absent file, a port from ClosedPort, and a host
  // under the reserved .invalid name, which never resolves. Only the reason's presence is checked,
  // not its wording.
  const std::vector<std::string> addresses = {
      "",  // no file, and no host
      (program_ / "missing.js").string(),
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/a.js",
      "http://nosuch.invalid/a.js",
  };
  for (const std::string& address : addresses) {
    const LoadedSource source = ReadSource(address, true, program_);
    EXPECT_FALSE(source.ok) << address;
    EXPECT_FALSE(source.reason.empty()) << address;
    EXPECT_EQ(source.text, "");
    EXPECT_EQ(LoadFailureText(source),
              TextFromUtf8("读取失败：") + source.reason);
  }
}

TEST_F(SourceLoaderTest, CancellingStopsADownload) {
  const fs::path started = LocalServers::Folder() / "stall-started";
  std::atomic<bool> cancel = false;
  std::atomic<bool> done = false;
  LoadedSource source;
  std::thread worker([&] {
    source =
        ReadSource(LocalServers::Http() + "/stall", false, program_, &cancel);
    done = true;
  });
  // Polls every 5 ms until the server has marked the stalled request as started, or the read has
  // already ended.
  while (!done && !fs::exists(started)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A read that ended before the cancel would prove nothing about cancelling.
  EXPECT_FALSE(done) << source.reason;
  // Set only once the request is pending, so the cancel must interrupt a download in progress;
  // join waits for ReadSource to give up.
  cancel = true;
  worker.join();
  EXPECT_FALSE(source.ok);
  EXPECT_EQ(source.text, "");
}

}  // namespace
}  // namespace bramble
