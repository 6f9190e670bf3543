/*
 * Tests the 拆包 command from the editor's context menu and from Ctrl+Shift+B, against real bundles
 * that Node builds while the tests run. MadeBundle runs the build script once for each kind and
 * caches the result for the whole process. Each test triggers the action found by MenuItem and
 * compares the output lines added since a count taken just before.
 */
#include "commands/unbundle_command.h"

#include <QAction>
#include <map>

#include "tests/cli/run_program.h"
#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// A bundle that webpack 5 or browserify (npm) makes from four small
// modules (tests/scripts/bundle.js), each holding "marker:" and its name.
const std::string& MadeBundle(const std::string& kind) {
  // The static cache outlives each test, so the build runs at most once per kind. A failed run
  // still stores its output, which the callers then check is not empty.
  static std::map<std::string, std::string> made;
  if (!made.contains(kind)) {
    const ProgramOutcome outcome = RunProgram(
        BRAMBLE_NODE,
        {std::string(BRAMBLE_SOURCE_DIR) + "/tests/scripts/bundle.js", kind},
        "");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    made[kind] = outcome.out;
  }
  return made[kind];
}

class UnbundleCommandTest : public WindowTest {
 protected:
  QAction& MenuItem() {
    for (QAction* action : editor().actions()) {
      if (action->text() == QString::fromUtf8("拆包")) return *action;
    }
    ADD_FAILURE() << "no 拆包 in the editor's menu";
    return *editor().actions().value(0);
  }

  // seen is the number of output lines counted before the command, so it must not exceed the
  // current count.
  Lines LinesSince(size_t seen) {
    const Lines all = OutputLines();
    return Lines(all.begin() + static_cast<long>(seen), all.end());
  }
};

TEST_F(UnbundleCommandTest, ModulesReplaceTheBundleInOneUndoStep) {
  const std::string& bundle = MadeBundle("browserify");
  ASSERT_FALSE(bundle.empty());
  SetCode(bundle);
  const size_t seen = OutputLines().size();
  MenuItem().trigger();
  EXPECT_EQ(LinesSince(seen), Lines{"==> 拆包：browserify，4 个模块"});
  const std::string text = EditorBytes();
  // Each module under its header, in the bundle's order, its own code
  // after it.
  const char* const order[][2] = {
      {"// 模块 1：greet.js\n", "marker:greet"},
      {"// 模块 2（入口）：index.js\n", "marker:index"},
      {"// 模块 3：lib/math.js\n", "marker:math"},
      {"// 模块 4：lib/shapes.js\n", "marker:shapes"},
  };
  // Each search starts one past the last header found, which enforces the bundle's order. next may
  // be npos, and then substr takes the rest of the text.
  size_t at = 0;
  for (const auto& [header, marker] : order) {
    const size_t found = text.find(header, at);
    ASSERT_NE(found, std::string::npos) << header << text;
    const size_t next = text.find("// 模块", found + 1);
    const std::string body = text.substr(found, next - found);
    EXPECT_NE(body.find(marker), std::string::npos) << body;
    at = found + 1;
  }
  EXPECT_EQ(text.find("function r(e,n,t)"), std::string::npos)
      << "browserify's runtime stays out";
  editor().send(SCI_UNDO);
  EXPECT_EQ(EditorBytes(), bundle);

  // webpack 5 as it is by default: numbered modules and the entry that
  // sits in its runtime.
  SetCode(MadeBundle("webpack"));
  MenuItem().trigger();
  EXPECT_EQ(OutputLines().back(), "==> 拆包：webpack 5，4 个模块");
  const std::string modules = EditorBytes();
  // webpack keeps its entry in the runtime, so the entry comes out under its own header rather
  // than as a numbered module.
  const size_t entry = modules.find("// 入口模块\n");
  ASSERT_NE(entry, std::string::npos) << modules;
  EXPECT_NE(modules.find("marker:index", entry), std::string::npos);
  // The first marker:index is the one after the entry header, so the index module's code appears
  // only once.
  EXPECT_EQ(modules.find("marker:index"), modules.find("marker:index", entry));
  editor().send(SCI_UNDO);
  EXPECT_EQ(EditorBytes(), MadeBundle("webpack"));
}

// Both a plain script and one that fails to parse must leave the text as it was and add exactly
// one line.
TEST_F(UnbundleCommandTest, TextStaysWhenItIsNoBundleOrDoesNotParse) {
  struct Case {
    std::string code, output;
  };
  const Case cases[] = {
      {"var a = {};\r\nfunction f(i) { return a[i](i); }",
       "==> 没有找到可拆分的模块"},
      {"var x = (;", "==> 拆包出现错误，Unexpected token (1:9)"},
  };
  for (const Case& c : cases) {
    SetCode(c.code);
    const size_t seen = OutputLines().size();
    MenuItem().trigger();
    EXPECT_EQ(EditorBytes(), c.code);
    EXPECT_EQ(LinesSince(seen), Lines{c.output}) << c.code;
  }
}

TEST_F(UnbundleCommandTest, CtrlShiftBSplitsTheBundle) {
  // The shortcut only reaches the editor when the window is active and the editor has focus.
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  editor().setFocus();
  SetCode(MadeBundle("browserify"));
  QTest::keyClick(&editor(), Qt::Key_B,
                  Qt::ControlModifier | Qt::ShiftModifier);
  // The result must start with the first module's header.
  EXPECT_EQ(EditorBytes().rfind("// 模块 1：greet.js\n", 0), 0u)
      << EditorBytes().substr(0, 200);
}

}  // namespace
}  // namespace bramble
