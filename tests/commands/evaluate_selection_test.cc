#include "commands/evaluate_selection.h"

#include <QAction>
#include <algorithm>

#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

// A string array that a loop rotates by one, and its decoder, as a partial
// decode leaves them: the calls give "hello", "你好" and "world".
constexpr char kDecoder[] =
    "function _0xarr(){var a=['world','hello','你好'];"
    "_0xarr=function(){return a;};return _0xarr();}\r\n"
    "(function(f,n){var a=f();while(n--)a.push(a.shift());})(_0xarr,1);\r\n"
    "function _0x2b74(i,k){i=i-0x1c;return _0xarr()[i];}\r\n";

class EvaluateSelectionTest : public WindowTest {
 protected:
  // Selects the first place of `utf8` in the editor's text.
  void Select(const std::string& utf8) {
    const size_t at = EditorBytes().find(utf8);
    ASSERT_NE(at, std::string::npos) << utf8;
    editor().send(SCI_SETSEL, at, static_cast<sptr_t>(at + utf8.size()));
  }

  // The editor's context menu item with this caption.
  QAction& MenuItem(const char* caption) {
    for (QAction* action : editor().actions()) {
      if (action->text() == QString::fromUtf8(caption)) return *action;
    }
    ADD_FAILURE() << caption;
    return *editor().actions().value(0);
  }
};

TEST_F(EvaluateSelectionTest, ValueReplacesTheSelectionOrTheTextStays) {
  struct Case {
    std::string code, selected, expected, output;
  };
  const std::string decoded = std::string(kDecoder) + "var msg = ";
  const Case cases[] = {
      {"var s = 'ab' + 'c' + 1;", "'ab' + 'c' + 1", "var s = \"abc1\";", ""},
      {"x = String.fromCharCode(72,105);", "String.fromCharCode(72,105)",
       "x = \"Hi\";", ""},
      // The decoder's declarations and the rotation come from the text.
      {decoded + "_0x2b74(0x1c, 'abc');", "_0x2b74(0x1c, 'abc')",
       decoded + "\"hello\";", ""},
      {decoded + "_0x2b74(0x1d, 'abc') + '!';", "_0x2b74(0x1d, 'abc') + '!'",
       decoded + "\"你好!\";", ""},
      {"v = [1+1, 'a'.toUpperCase(), {b: null, 'c d': !0, e: 0.5}];",
       "[1+1, 'a'.toUpperCase(), {b: null, 'c d': !0, e: 0.5}]",
       "v = [2, \"A\", {b: null, \"c d\": true, e: 0.5}];", ""},
      // A syntax error elsewhere does not matter to a selection that needs
      // nothing from the text.
      {"var broken = ;\r\nq = 'a\"' + '\\n';", "'a\"' + '\\n'",
       "var broken = ;\r\nq = \"a\\\"\\n\";", ""},
      {"f = (function () { return function () {}; })();",
       "(function () { return function () {}; })()", "",
       "==> 求值所选：值是函数，没有替换"},
      {"t = (() => { throw new TypeError('bad'); })();",
       "(() => { throw new TypeError('bad'); })()", "",
       "==> 求值所选：出现错误，TypeError: bad，没有替换"},
      {"m = new Map([[1, 2]]);", "new Map([[1, 2]])", "",
       "==> 求值所选：值是 Map 对象，没有替换"},
      // Nothing of the user's namespace, nor of the page, is there.
      {"w = document.title;", "document.title", "",
       "==> 求值所选：出现错误，ReferenceError: document is not defined，"
       "没有替换"},
      {"function f(a) { return a + 1; }", "a + 1", "",
       "==> 求值所选：a 是函数内的局部名称，不能单独求值"},
      {"l = (() => { while (true) {} })();", "(() => { while (true) {} })()",
       "", "==> 求值所选：运行超过 2 秒，已停止，没有替换"},
  };
  for (const Case& c : cases) {
    const size_t seen = OutputLines().size();
    SetCode(c.code);
    Select(c.selected);
    MenuItem("求值所选").trigger();
    const std::string expected = c.expected.empty() ? c.code : c.expected;
    EXPECT_EQ(BytesToEditorUtf8(GetEditorText(editor())), expected) << c.code;
    const Lines all = OutputLines();
    EXPECT_EQ(Lines(all.begin() + static_cast<long>(seen), all.end()),
              c.output.empty() ? Lines{} : Lines{c.output})
        << c.code;
    if (c.expected.empty()) continue;
    // One undo step brings the selected text back.
    editor().send(SCI_UNDO);
    EXPECT_EQ(BytesToEditorUtf8(GetEditorText(editor())), c.code) << c.code;
  }
}

TEST_F(EvaluateSelectionTest, ContextMenuLeadsWithItAndCtrlEEvaluates) {
  EXPECT_EQ(editor().contextMenuPolicy(), Qt::ActionsContextMenu);
  const QList<QAction*> items = editor().actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "求值所选");
  EXPECT_EQ(items[1]->text(), "全部替换");
  // The editor's own items follow the commands' after a separator.
  EXPECT_TRUE(std::any_of(items.begin() + 2, items.end(),
                          [](QAction* item) { return item->isSeparator(); }));

  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  editor().setFocus();
  SetCode("var s = 'ab' + 'c';");
  Select("'ab' + 'c'");
  QTest::keyClick(&editor(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(BytesToEditorUtf8(GetEditorText(editor())), "var s = \"abc\";");
}

TEST_F(EvaluateSelectionTest, ReplaceAllChangesEveryIdenticalCall) {
  const std::string code =
      std::string(kDecoder) +
      "var a = _0x2b74(0x1c, 'abc'), b = _0x2b74(28, \"abc\");\r\n"
      "var c = _0x2b74(0x1d, 'abc'), d = _0x2b74(0x1c);\r\n"
      "function g(_0x2b74) { return _0x2b74(0x1c, 'abc'); }\r\n"
      "var e = [_0x2b74(0x1c,'abc')];";
  SetCode(code);
  Select("_0x2b74(28, \"abc\")");
  MenuItem("全部替换").trigger();
  EXPECT_EQ(BytesToEditorUtf8(GetEditorText(editor())),
            std::string(kDecoder) +
                "var a = \"hello\", b = \"hello\";\r\n"
                "var c = _0x2b74(0x1d, 'abc'), d = _0x2b74(0x1c);\r\n"
                "function g(_0x2b74) { return _0x2b74(0x1c, 'abc'); }\r\n"
                "var e = [\"hello\"];");
  EXPECT_EQ(NewOutputLines(), Lines{"==> 全部替换：替换了 3 处"});
  editor().send(SCI_UNDO);
  EXPECT_EQ(BytesToEditorUtf8(GetEditorText(editor())), code);
}

}  // namespace
}  // namespace bramble
