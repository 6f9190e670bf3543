#include "commands/source_map_commands.h"

#include <QAction>
#include <QCheckBox>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/load_commands.h"
#include "tests/cli/source_map_samples.h"
#include "tests/loading/local_servers.h"
#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const auto* const servers =
    ::testing::AddGlobalTestEnvironment(new LocalServers);

const std::string kFound = "==> 发现 source map：";
const std::string kCommand = "==> 原始文件：";

// Where the server serves files from.
fs::path Served() { return LocalServers::Folder() / "files"; }
std::string ServedUrl(const std::string& name) {
  return LocalServers::Http() + "/files/" + name;
}

void WriteServed(const std::string& name, const std::string& bytes) {
  const fs::path path = Served() / name;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of the server's log of /files/ requests for `name`: the cookie
// line each request carried.
Lines CookiesOfRequestsFor(const std::string& name) {
  std::ifstream log(LocalServers::Folder() / "files.log");
  Lines cookies;
  for (std::string line; std::getline(log, line);) {
    const size_t tab = line.find('\t');
    if (line.substr(0, tab) == name) cookies.push_back(line.substr(tab + 1));
  }
  return cookies;
}

// A map of one file, "orig.js" with the text "original();\n", whose one
// mapping is on generated line `line`; `extra` adds members.
std::string OneFileMap(int line = 1, const std::string& extra = "") {
  return R"({"version":3,"sources":["orig.js"],)" + extra +
         R"("sourcesContent":["original();\n"],"names":[],"mappings":")" +
         std::string(line - 1, ';') + R"(AAAA"})";
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

// A script served as hand/inline.js whose map of one file is in a %-escaped
// data: URL, named by the older "//@" comment; gives the script.
std::string WriteEscapedInlineSample() {
  const std::string script =
      "original();\r\n//@ sourceMappingURL=data:application/json,"
      "%7B%22version%22%3A3%2C%22sources%22%3A%5B%22orig.js%22%5D%2C"
      "%22sourcesContent%22%3A%5B%22original()%3B%5Cn%22%5D%2C"
      "%22mappings%22%3A%22AAAA%22%7D\r\n";
  WriteServed("hand/inline.js", script);
  return script;
}

class SourceMapCommandsTest : public WindowTest {
 protected:
  // Long enough for any machine: the waits end as soon as they can.
  static constexpr int kWaitMs = 60000;

  // Whether the editor shows the script `bytes` as loaded (never decoded).
  bool ScriptShown(const std::string& bytes) {
    return GetEditorText(editor()) == bytes;
  }

  static void SetUpTestSuite() {
    samples_ = new ToolSamples(MakeToolSamples(Served()));
  }
  static void TearDownTestSuite() { delete samples_; }

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(samples_->error, "");
  }

  void Load(const std::string& address) {
    window().address_box().setText(ToQString(TextFromUtf8(address)));
    QTest::mouseClick(&Button("btn_读取"), Qt::LeftButton);
  }
  // Loads `address` and waits for its script, `script` (UTF-8), and for
  // the output line about its map; gives that line.
  std::string LoadWithMap(const std::string& address,
                          const std::string& script) {
    const size_t before = NewOutputLines().size();
    Load(address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScriptShown(script); }, kWaitMs))
        << address;
    if (!QTest::qWaitFor([&] { return NewOutputLines().size() > before; },
                         kWaitMs)) {
      return "(no line)";
    }
    return NewOutputLines()[before];
  }
  // Runs 原始文件 from the context menu, or with its key; gives the lines
  // it wrote.
  Lines ShowOriginals(bool by_key = false) {
    const size_t before = NewOutputLines().size();
    if (by_key) {
      editor().setFocus();
      QTest::keyClick(&editor(), Qt::Key_M,
                      Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      for (QAction* action : editor().actions()) {
        if (action->text() == QString::fromUtf8("原始文件")) action->trigger();
      }
    }
    const Lines lines = NewOutputLines();
    return Lines(lines.begin() + std::min(before, lines.size()), lines.end());
  }

  static std::string Script(const MappedScript& sample) {
    return ReadBytes(Served() / sample.script);
  }
  // The editor's text that 原始文件 makes of these originals, in this order.
  static std::string Shown(const std::vector<OriginalFile>& originals) {
    std::string text;
    for (const OriginalFile& file : originals) {
      if (!text.empty()) text += "\n";
      text += "// ==> " + file.name + "\n" + file.text;
    }
    return text;
  }

  static ToolSamples* samples_;
};

ToolSamples* SourceMapCommandsTest::samples_ = nullptr;

// Maps that esbuild and terser made, and small ones by hand, named every way
// a script can name its map: each is found when the script loads, and
// 原始文件 puts its files into the editor in one undo step.
TEST_F(SourceMapCommandsTest, FoundMapsGiveTheirOriginalFiles) {
  const MappedScript& esbuild = samples_->esbuild;
  const MappedScript& terser = samples_->terser;
  const std::string app = Script(esbuild);
  // The same script without its comment, its map named by a header.
  const std::string bare = app.substr(0, app.rfind("//#"));
  WriteServed("esbuild/dist/bare.js", bare);
  // Two sections, each a map of its own, and inline maps.
  const std::string index_map =
      R"({"version":3,"file":"index.js","sections":[)"
      R"({"offset":{"line":0,"column":0},"map":{"version":3,)"
      R"("sources":["a.js"],"sourcesContent":["a();\n"],"names":[],)"
      R"("mappings":"AAAA"}},)"
      R"({"offset":{"line":1,"column":0},"map":{"version":3,)"
      R"("sources":["lib/b.js"],"sourcesContent":["b();\n"],"names":[],)"
      R"("mappings":"AAAA"}}]})";
  WriteServed("hand/index.js",
              "a();b();\nb();\n//# sourceMappingURL=index.map\n");
  WriteServed("hand/index.map", index_map);
  const std::string base64_script =
      "original();\n//# sourceMappingURL=data:application/json;charset=utf-8;"
      "base64," +
      Base64(OneFileMap()) + "\n";
  WriteServed("hand/inline64.js", base64_script);
  const std::string escaped_script = WriteEscapedInlineSample();
  const std::vector<OriginalFile> one = {{"orig.js", "original();\n"}};

  struct Case {
    std::string address, script;
    std::vector<OriginalFile> originals;
    bool by_key = false;
  };
  const std::vector<Case> cases = {
      {(Served() / esbuild.script).string(), app, esbuild.originals},
      {ServedUrl(esbuild.script), app, esbuild.originals, true},
      // Relative to where the script came from, after a redirection.
      {LocalServers::Http() + "/redirect?to=/files/" + esbuild.script, app,
       esbuild.originals},
      {LocalServers::Https() + "/files/" + terser.script, Script(terser),
       terser.originals},
      {ServedUrl("esbuild/dist/bare.js?sourcemap=app.js.map"), bare,
       esbuild.originals},
      {ServedUrl("esbuild/dist/bare.js?xsourcemap=") +
           ServedUrl("esbuild/dist/app.js.map"),
       bare, esbuild.originals},
      // Its file is the script's, the query aside.
      {ServedUrl("hand/index.js?v=3"),
       ReadBytes(Served() / "hand/index.js"),
       {{"a.js", "a();\n"}, {"lib/b.js", "b();\n"}}},
      {(Served() / "hand/inline64.js").string(), base64_script, one},
      {ServedUrl("hand/inline.js"), escaped_script, one, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(LoadWithMap(c.address, c.script),
              kFound + std::to_string(c.originals.size()) + " 个原始文件");
    EXPECT_EQ(ShowOriginals(c.by_key),
              Lines{kCommand + std::to_string(c.originals.size()) + " 个文件"});
    EXPECT_EQ(EditorBytes(), Shown(c.originals));
    editor().send(SCI_UNDO);
    EXPECT_TRUE(ScriptShown(c.script));
  }
}

// One load asks for the map once, with the cookies the script's answer
// set; 原始文件 asks for nothing.
TEST_F(SourceMapCommandsTest, TheMapIsFetchedOnceWithTheScriptsCookies) {
  WriteServed("once/app.js", Script(samples_->esbuild));
  WriteServed("once/app.js.map",
              ReadBytes(Served() / "esbuild/dist/app.js.map"));
  EXPECT_EQ(LoadWithMap(ServedUrl("once/app.js?cookie=sid%3D7%3B%20Path%3D%2F"),
                        Script(samples_->esbuild)),
            kFound + "2 个原始文件");
  ShowOriginals();
  const Lines requests = CookiesOfRequestsFor("once/app.js.map");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("sid=7", 0), 0u) << requests[0];
}

// A map that cannot be read is reported in one line; the script stays
// loaded, and 原始文件 has no map to show.
TEST_F(SourceMapCommandsTest, AMapThatCannotBeReadLeavesTheScriptLoaded) {
  const std::string script = "gone();\n//# sourceMappingURL=gone.js.map\n";
  WriteServed("missing/gone.js", script);
  const std::string broken =
      "broken();\n//# sourceMappingURL=data:application/json;base64,e3!!\n";
  WriteServed("missing/broken.js", broken);
  const std::string elsewhere =
      "nowhere();\n//# sourceMappingURL=webpack://app/x.js.map\n";
  WriteServed("missing/elsewhere.js", elsewhere);
  const std::string failed = "==> source map 读取失败：";
  struct Case {
    std::string address, script, output;
  };
  const std::vector<Case> cases = {
      {ServedUrl("missing/gone.js"), script,
       failed + ServedUrl("missing/gone.js.map") + ": HTTP/1.1 404 Not Found"},
      {(Served() / "missing/gone.js").string(), script,
       failed + (Served() / "missing/gone.js.map").string() +
           ": No such file or directory"},
      {ServedUrl("missing/broken.js"), broken,
       failed + "data: URL that holds no valid base64"},
      {ServedUrl("missing/elsewhere.js"), elsewhere,
       failed + "webpack://app/x.js.map: not an http or https URL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(LoadWithMap(c.address, c.script), c.output);
    EXPECT_EQ(
        ShowOriginals(),
        Lines{kCommand +
              "没有载入 source map：先用读取载入一个带 source map 的脚本"});
    EXPECT_TRUE(ScriptShown(c.script));
  }
}

// The script is in the editor while its map is still on the way (here one
// that never ends); a later load cancels that map.
TEST_F(SourceMapCommandsTest, TheScriptDoesNotWaitForItsMap) {
  const std::string script = "waiting();\n";
  WriteServed("slow/waiting.js", script);
  Load(ServedUrl("slow/waiting.js?sourcemap=/stall"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return EditorBytes() == script; }, kWaitMs));
  EXPECT_EQ(NewOutputLines(), Lines{});
  WriteEscapedInlineSample();
  Load(ServedUrl("hand/inline.js"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return NewOutputLines() == Lines{kFound + "1 个原始文件"}; },
      kWaitMs));
}

// A map that is no JSON, that belongs to another script or that lacks its
// files' texts: said when it arrives and again by 原始文件, which leaves the
// text as it is, or shows the files it has.
TEST_F(SourceMapCommandsTest, MapsThatCannotBeShownLeaveTheText) {
  const std::string script = "original();\n";
  struct Case {
    std::string name, map, found;
    Lines shown;               // the lines of 原始文件
    std::string editor_after;  // empty: the script stays
  };
  const std::string other = "source map 不属于这个脚本：";
  const std::string partial_map =
      R"({"version":3,"sources":["a.js","b.js","c.js"],)"
      R"("sourcesContent":["a();\n",null],"names":[],"mappings":"AAAA"})";
  const std::vector<Case> cases = {
      {"json",
       "{\"version\":3,",
       "==> source map 不是有效的 JSON：",
       {kCommand + "source map 不是有效的 JSON："}},
      {"array",
       "[1, 2]",
       "==> source map 无效：not a source map object",
       {kCommand + "source map 无效：not a source map object"}},
      {"file",
       OneFileMap(1, R"("file":"theirs.min.js",)"),
       "==> " + other + "它的 file 是 theirs.min.js",
       {kCommand + other + "它的 file 是 theirs.min.js"}},
      {"lines",
       OneFileMap(9),
       "==> " + other + "它映射到第 9 行，脚本只有 3 行",
       {kCommand + other + "它映射到第 9 行，脚本只有 3 行"}},
      {"bare",
       R"({"version":3,"sources":["x.js","y.js"],"names":[],"mappings":"AAAA"})",
       kFound + "2 个原始文件",
       {kCommand + "source map 没有这些文件的内容（2 个）：x.js, y.js"}},
      {"partial",
       partial_map,
       kFound + "3 个原始文件",
       {kCommand + "1 个文件",
        kCommand + "source map 没有这些文件的内容（2 个）：b.js, c.js"},
       "// ==> a.js\na();\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "faulty/" + c.name + ".js";
    const std::string named =
        script + "//# sourceMappingURL=" + c.name + ".js.map\n";
    WriteServed(file, named);
    WriteServed(file + ".map", c.map);
    const std::string found = LoadWithMap(ServedUrl(file), named);
    EXPECT_EQ(found.substr(0, c.found.size()), c.found) << found;
    const Lines shown = ShowOriginals();
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].substr(0, c.shown[i].size()), c.shown[i]);
    }
    if (c.editor_after.empty()) {
      EXPECT_TRUE(ScriptShown(named));
    } else {
      EXPECT_EQ(EditorBytes(), c.editor_after);
    }
  }
}

// A script without a map leaves none behind from the load before.
TEST_F(SourceMapCommandsTest, WithoutAMapTheTextStays) {
  const Lines no_map = {
      kCommand + "没有载入 source map：先用读取载入一个带 source map 的脚本"};
  SetCode("typed();");
  EXPECT_EQ(ShowOriginals(), no_map);
  EXPECT_EQ(EditorBytes(), "typed();");
  LoadWithMap(ServedUrl("hand/inline.js"), WriteEscapedInlineSample());
  WriteServed("plain.js", "plain();\n");
  Load(ServedUrl("plain.js"));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return EditorBytes() == "plain();\n"; }, kWaitMs));
  EXPECT_EQ(ShowOriginals(), no_map);
  EXPECT_EQ(EditorBytes(), "plain();\n");
}

}  // namespace
}  // namespace bramble
