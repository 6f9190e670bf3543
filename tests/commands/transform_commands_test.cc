/*
 * Exercises the code commands through the window fixture: a left click on btn_格式化 formats and a
 * right release on it compresses, a left click on btn_eval解密 unpacks and a right release packs,
 * and the editor's 还原 action unminifies. Each test puts text in with SetCode, fires the command,
 * then reads the editor back through Code() and the output pane through NewOutputLines(). A
 * failing command must leave the text as it was and add one line that says why. Undo is sent to
 * the editor directly, so each command's effect on the undo history is checked on its own.
 */
#include "commands/transform_commands.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "host/script_host.h"
#include "shell/program_main.h"
#include "tests/shell/window_fixture.h"

namespace bramble {
namespace {

using Lines = std::vector<std::string>;

class TransformCommandsTest : public WindowTest {
 protected:
  // Converts the editor's code page bytes to UTF-8, so expected strings can hold characters such
  // as '中' as written.
  std::string Code() { return BytesToEditorUtf8(GetEditorText(editor())); }
  // Goes straight to Scintilla's undo, not through a button, so only the editor's own undo history
  // is tested.
  void Undo() { editor().send(SCI_UNDO); }
};

// Format, then compress the formatted text. Compressing also turns the \r\n into \n, so the
// original bytes come back only after the second undo, one step per command.
TEST_F(TransformCommandsTest, FormatAndCompressAreOneUndoStepEach) {
  SetCode("if(a){b()}\r\nc('中')");
  QTest::mouseClick(&Button("btn_格式化"), Qt::LeftButton);
  EXPECT_EQ(Code(), "if (a) {\n    b()\n}\nc('中')");
  RightRelease(Button("btn_格式化"));
  EXPECT_EQ(Code(), "if(a){b()}\nc('中')");
  Undo();
  EXPECT_EQ(Code(), "if (a) {\n    b()\n}\nc('中')");
  Undo();
  EXPECT_EQ(Code(), "if(a){b()}\r\nc('中')");
  EXPECT_EQ(NewOutputLines(), Lines{});
}

// The cursor over the window at the moment the editor's text is replaced,
// and after the command.
TEST_F(TransformCommandsTest, ABigTextShowsTheWaitCursorUntilItIsDone) {
  std::vector<Qt::CursorShape> while_replacing;
  // Each modification records the override cursor's shape, or ArrowCursor when there is none, so
  // the last entry is the cursor while the final replacement happened.
  QObject::connect(&editor(), &ScintillaEditBase::modified, [&] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    while_replacing.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
  });
  std::string big;
  // 64 << 10 is 65536 bytes, far over the 1000-byte line the check below uses; the small case is 8
  // bytes.
  while (big.size() < (64 << 10))
    big += "var a" + std::to_string(big.size()) + "=1;";
  for (const std::string& code : {std::string("var a=1;"), big}) {
    SetCode(code);
    while_replacing.clear();
    QTest::mouseClick(&Button("btn_格式化"), Qt::LeftButton);
    ASSERT_FALSE(while_replacing.empty());
    EXPECT_EQ(while_replacing.back(),
              code.size() < 1000 ? Qt::ArrowCursor : Qt::WaitCursor);
    // No override cursor may be left once the command returns.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(Code().find(" = 1;"), std::string::npos);  // formatted
  }
}

// A leading '(', a directive string, '!' or ';' must survive compression; text that is only a
// comment compresses to nothing.
TEST_F(TransformCommandsTest, CompressKeepsAFirstCharacterThatIsCode) {
  const std::pair<const char*, const char*> cases[] = {
      {"var a = 1;", "var a=1;"},
      {"(function () {})()", "(function(){})()"},
      {"'use strict';\nx()", "'use strict';x()"},
      {"!function () {}()", "!function(){}()"},
      {";x = 1", ";x=1"},
      {"  // only a comment", ""},
  };
  for (const auto& [code, compressed] : cases) {
    SetCode(code);
    RightRelease(Button("btn_格式化"));
    EXPECT_EQ(Code(), compressed) << code;
  }
}

TEST_F(TransformCommandsTest, AFailingScriptKeepsTheTextAndSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"a = 'open",
       "==> 压缩出现错误，uncaught exception: Error: "
       "unterminated string literal: -1"},
      {"a /* open",
       "==> 压缩出现错误，uncaught exception: Error: "
       "Unterminated comment."},
  };
  for (const auto& [code, line] : cases) {
    SetCode(code);
    RightRelease(Button("btn_格式化"));
    EXPECT_EQ(Code(), code);
    EXPECT_EQ(NewOutputLines().back(), line);
  }
  // Packing text with no word to pack fails. rfind(prefix, 0) == 0 checks only that the line
  // starts with the prefix.
  SetCode("+-*/ ;");  // no word to pack
  RightRelease(Button("btn_eval解密"));
  EXPECT_EQ(Code(), "+-*/ ;");
  EXPECT_EQ(NewOutputLines().back().rfind("==> 加密出现错误，", 0), 0u);
  // A packed call whose decoder throws.
  SetCode("eval(function(p,a,c,k,e,d){throw 'bad'}('',0,0,[],0,{}))");
  QTest::mouseClick(&Button("btn_eval解密"), Qt::LeftButton);
  EXPECT_EQ(Code(), "eval(function(p,a,c,k,e,d){throw 'bad'}('',0,0,[],0,{}))");
  EXPECT_EQ(NewOutputLines().back().rfind("==> 解密出现错误，", 0), 0u);
  EXPECT_EQ(NewOutputLines().size(), 4u);
}

// 还原 from the editor's context menu and from Ctrl+Shift+F: the readable
// form as 格式化 lays it out, in one undo step; a syntax error keeps the
// text and selects its place.
TEST_F(TransformCommandsTest, UnminifyIsOneUndoStepOrKeepsTheText) {
  QAction* item = nullptr;
  // Looks the action up by its text; if several match, the last one wins.
  for (QAction* action : editor().actions()) {
    if (action->text() == "还原") item = action;
  }
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+Shift+F"));
  const std::string code = "a=!0,x&&y('中');";
  SetCode(code);
  item->trigger();
  EXPECT_EQ(Code(), "a = true;\nif (x) {\n    y(\"中\");\n}");
  EXPECT_EQ(NewOutputLines().back(), "==> 还原：已改为可读写法");
  Undo();
  EXPECT_EQ(Code(), code);

  // The shortcut reaches the editor only when the window is active and the editor has focus.
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  editor().setFocus();
  SetCode("var a = 1;\nvar b = (;");
  QTest::keyClick(&editor(), Qt::Key_F,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Code(), "var a = 1;\nvar b = (;");
  EXPECT_EQ(NewOutputLines().back(),
            "==> 第2行，第9列，还原出现错误，Unexpected token");
  EXPECT_EQ(Selection(), std::make_pair(20L, 21L));
}

TEST_F(TransformCommandsTest, PackThenUnpackGivesTheCodeBack) {
  // A non-ASCII name, an escaped \n inside a string, CRLF line ends and a comment all have to
  // survive the round trip. The packed form has no newline.
  const std::string code = "var 名 = 'a\\nb';\r\nf(名) // done\r\ng()";
  SetCode(code);
  RightRelease(Button("btn_eval解密"));
  const std::string packed = Code();
  EXPECT_EQ(packed.rfind("eval(function(p,a,c,k,e,d){", 0), 0u);
  EXPECT_EQ(packed.find('\n'), std::string::npos);
  // The user's own names neither disturb the decoder nor are touched.
  GlobalHost().ExecuteStatement("var a = 1; function uncode() { return 'x'; }");
  QTest::mouseClick(&Button("btn_eval解密"), Qt::LeftButton);
  EXPECT_EQ(Code(), code);
  EXPECT_EQ(NewOutputLines().back(), "==> 解密：1 段 p,a,c,k,e,d");
  EXPECT_EQ(GlobalHost().Eval("a"), "1");
  Undo();
  EXPECT_EQ(Code(), packed);
}

TEST_F(TransformCommandsTest, NothingToDecodeKeepsTheTextAndRunsNothing) {
  // All three texts lack a packed call. unpackedRan staying undefined shows the text was never
  // run.
  for (const char* code : {"var unpackedRan = true;", "", "1 + 1"}) {
    SetCode(code);
    QTest::mouseClick(&Button("btn_eval解密"), Qt::LeftButton);
    EXPECT_EQ(Code(), code);
    EXPECT_EQ(NewOutputLines().back(), "==> 没有找到可解密的代码");
  }
  EXPECT_EQ(GlobalHost().Eval("typeof unpackedRan"), "undefined");
}

// Two packed scripts inside HTML are each replaced where they sit. The markup between them is left
// as it is, one output line counts both, and a single undo brings the page back.
TEST_F(TransformCommandsTest, APageWithTwoPackedScriptsIsReadableInPlace) {
  SetCode("var one = 1;");
  RightRelease(Button("btn_eval解密"));
  const std::string packed_a = Code();
  SetCode("if (y) { z(); }");
  RightRelease(Button("btn_eval解密"));
  const std::string packed_b = Code();
  const std::string page = "<html>\n<script>" + packed_a +
                           "</script>\n<b>中</b>\n<script>" + packed_b +
                           "</script>\n</html>";
  SetCode(page);
  // Drops the output from packing the two scripts, so only the unpack line is counted.
  NewOutputLines();
  QTest::mouseClick(&Button("btn_eval解密"), Qt::LeftButton);
  EXPECT_EQ(Code(),
            "<html>\n<script>var one = 1;</script>\n"
            "<b>中</b>\n<script>if (y) { z(); }</script>\n</html>");
  EXPECT_EQ(NewOutputLines(), Lines{"==> 解密：2 段 p,a,c,k,e,d"});
  Undo();
  EXPECT_EQ(Code(), page);
}

}  // namespace
}  // namespace bramble
