/*
 * Checks a shown main window, made fresh for each test by WindowTest, against its form and against
 * what a user meets in it. Controls are found by name through Control, editor and output box
 * settings are read back with Scintilla messages through send, and the output text comes from the
 * fixture's readers. Resizes go through SetOuterSize and are awaited with
 * QTRY_COMPARE_WITH_TIMEOUT, since a new size need not apply at once.
 */
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <random>

#include "commands/output_log.h"
#include "shell/command_map.h"
#include "window_fixture.h"

namespace bramble {
namespace {

// QAbstractButton covers push buttons and check boxes alike; any other control gives the empty
// text.
QString CaptionOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    return button->text();
  }
  return {};
}

TEST_F(WindowTest, EveryControlOfTheFormIsInPlace) {
  // The created event numbered the design caption; offscreen, the copy
  // sees no other window and takes 1.
  EXPECT_EQ(window().windowTitle().toStdString(),
            "Brambleworkshop 1.0   By:Zelv No.01");
  EXPECT_EQ(window().OuterSize(), QSize(595, 488));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred on a 1024 by 768 screen, the frame's top left is ((1024 - 595) / 2, (768 - 488) / 2) =
  // (214, 140), the integer division dropping the half pixel.
  EXPECT_EQ(window().frameGeometry().topLeft(),
            QPoint((screen.width() - 595) / 2, (screen.height() - 488) / 2));
  // Every spec of Form() must name a control that exists, is visible and is enabled.
  for (const ControlSpec& spec : Form()) {
    QWidget* control = window().Control(spec.name);
    ASSERT_NE(control, nullptr) << spec.name;
    EXPECT_TRUE(control->isVisible()) << spec.name;
    EXPECT_TRUE(control->isEnabled()) << spec.name;
    // At the minimum size the layout gives the form's places, except that
    // the address box is one pixel wider.
    const int width =
        spec.name == std::string(control::kAddressBox) ? 405 : spec.width;
    EXPECT_EQ(control->geometry(),
              QRect(spec.left, spec.top, width, spec.height))
        << spec.name;
    // Controls whose spec has no caption are checked for their place only.
    if (spec.caption) {
      EXPECT_EQ(CaptionOf(control), QString::fromUtf8(spec.caption));
    }
  }
  EXPECT_FALSE(window().utf8_box().isChecked());
  EXPECT_EQ(CaptionOf(window().Control("btn_eval解密")), "解密");
}

TEST_F(WindowTest, CreatedEventSetsUpEditorFocusAndWelcomeLine) {
  // The welcome line is the output's only line before anything is written.
  EXPECT_EQ(OutputLines(),
            std::vector<std::string>{"==> 欢迎使用Brambleworkshop,作者：Zelv"});
  // The created event leaves the keyboard focus in the address box.
  EXPECT_EQ(window().focusWidget(), &window().address_box());
  struct Setting {
    unsigned int message;
    unsigned long w_param;
    long expected;
  };
  // Margin 0 shows line numbers 40 pixels wide and margin 1 is hidden; -1 for the cursor is
  // Scintilla's normal cursor, and 500 is the caret's blink period in milliseconds.
  const Setting settings[] = {
      {SCI_GETMARGINTYPEN, 0, SC_MARGIN_NUMBER},
      {SCI_GETMARGINWIDTHN, 0, 40},
      {SCI_GETMARGINWIDTHN, 1, 0},
      {SCI_STYLEGETFORE, 41, 0},
      {SCI_GETREADONLY, 0, 0},
      {SCI_GETHSCROLLBAR, 0, 0},
      {SCI_GETVSCROLLBAR, 0, 1},
      {SCI_GETVIEWWS, 0, 0},
      {SCI_GETCURSOR, 0, -1},
      {SCI_GETEOLMODE, 0, SC_EOL_CRLF},
      {SCI_GETVIEWEOL, 0, 0},
      {SCI_GETCARETFORE, 0, 0},
      {SCI_GETCARETLINEVISIBLE, 0, 0},
      {SCI_GETCARETPERIOD, 0, 500},
      {SCI_GETCARETWIDTH, 0, 1},
      {SCI_GETCODEPAGE, 0, SC_CP_UTF8},
      {SCI_GETINDENTATIONGUIDES, 0, 0},
      {SCI_GETWRAPMODE, 0, SC_WRAP_WORD},
      {SCI_GETLEXER, 0, 1},  // SCLEX_NULL: no lexer
  };
  for (const Setting& s : settings) {
    EXPECT_EQ(editor().send(s.message, s.w_param), s.expected)
        << "message " << s.message << " (" << s.w_param << ")";
  }
  // One monospaced font that shows Chinese, marked as such in every style,
  // the line numbers' and style 41 included: long lines of ASCII are then
  // measured without Qt's text layout.
  for (int style : {0, 41, STYLE_DEFAULT, STYLE_LINENUMBER, 255}) {
    EXPECT_EQ(editor().send(SCI_STYLEGETCHECKMONOSPACED, style), 1) << style;
    // The first call, without a buffer, gives the name's length; the second fills the string with
    // the name.
    std::string face(editor().send(SCI_STYLEGETFONT, style), '\0');
    editor().send(SCI_STYLEGETFONT, style,
                  reinterpret_cast<sptr_t>(face.data()));
    EXPECT_EQ(face, "WenQuanYi Micro Hei Mono") << style;
  }
}

TEST_F(WindowTest, TooSmallSnapsBackToTheMinimumInBothDirections) {
  window().SetOuterSize(500, 600);
  QTRY_COMPARE_WITH_TIMEOUT(window().OuterSize(), QSize(595, 488), kPatienceMs);
}

TEST_F(WindowTest, ControlsFollowTheRightAndBottomEdges) {
  // 800 by 700 is 205 wider and 212 taller than the minimum, so right-anchored controls move by
  // 205, e.g. btn_读取 from 506 to 711, and bottom-anchored ones by 212, e.g. the output box's top
  // from 366 to 578.
  window().SetOuterSize(800, 700);
  QTRY_COMPARE_WITH_TIMEOUT(window().OuterSize(), QSize(800, 700), kPatienceMs);
  const auto place = [this](const char* name) {
    return window().Control(name)->geometry();
  };
  EXPECT_EQ(place("btn_读取").left(), 711);
  EXPECT_EQ(place("xzk_UTF8解码").left(), 661);
  EXPECT_EQ(place("bjk_地址栏").width(), 610);
  EXPECT_EQ(place("JavaScript"), QRect(1, 40, 780, 472));
  EXPECT_EQ(place("bq_Other").top(), 519);
  EXPECT_EQ(place("bjk_文本查找"), QRect(40, 519, 461, 24));
  for (const char* name :
       {"btn_查找", "btn_格式化", "btn_撤销", "btn_复制JS", "btn_eval解密"}) {
    EXPECT_EQ(place(name).top(), 519) << name;
  }
  EXPECT_EQ(place("btn_eval解密").left(), 731);
  EXPECT_EQ(place("btn_查找").left(), 507);
  EXPECT_EQ(place("bq_Eval").top(), 548);
  EXPECT_EQ(place("bjk_表达式"), QRect(40, 548, 573, 24));
  EXPECT_EQ(place("btn_执行"), QRect(731, 548, 50, 25));
  EXPECT_EQ(place("btn_eval").left(), 619);
  EXPECT_EQ(place("bq_Output").top(), 578);
  EXPECT_EQ(place("bjk_输出结果"), QRect(40, 578, 742, 87));
  // Back at the minimum, everything is where the form has it.
  window().SetOuterSize(595, 488);
  QTRY_COMPARE_WITH_TIMEOUT(window().OuterSize(), QSize(595, 488), kPatienceMs);
  EXPECT_EQ(place("btn_读取").left(), 506);
  EXPECT_EQ(place("bjk_输出结果"), QRect(40, 366, 537, 87));
}

TEST_F(WindowTest, ButtonsNameTheirClickAndRightRelease) {
  EXPECT_EQ(Button("btn_复制表达式").toolTip(),
            "单击：复制表达式\n右键松开：粘贴到表达式");
  // qobject_cast gives null for a control that is no push button, so only push buttons must carry
  // a tooltip.
  for (const Binding& binding : CommandMap()) {
    if (auto* button =
            qobject_cast<QPushButton*>(window().Control(binding.control))) {
      EXPECT_FALSE(button->toolTip().isEmpty()) << binding.control;
    }
  }
}

// White on black, wrapped, a vertical scroll bar only, the editor's CJK
// face 13 pixels high, no undo history, and a selection that shows only
// while the box has the focus.
TEST_F(WindowTest, OutputBoxHasItsForm) {
  ScintillaEditBase& box = window().output_box();
  EXPECT_EQ(box.frameShape(), QFrame::NoFrame);
  struct Setting {
    unsigned int message;
    unsigned long w_param;
    long expected;
  };
  const Setting settings[] = {
      {SCI_STYLEGETFORE, STYLE_DEFAULT, 0xFFFFFF},
      {SCI_STYLEGETBACK, STYLE_DEFAULT, 0x000000},
      {SCI_STYLEGETFORE, 0, 0xFFFFFF},
      {SCI_STYLEGETBACK, 0, 0x000000},
      {SCI_STYLEGETCHECKMONOSPACED, 0, 1},
      {SCI_GETCARETFORE, 0, 0xFFFFFF},
      {SCI_GETREADONLY, 0, 0},
      {SCI_GETUNDOCOLLECTION, 0, 0},
      {SCI_GETHSCROLLBAR, 0, 0},
      {SCI_GETVSCROLLBAR, 0, 1},
      {SCI_GETWRAPMODE, 0, SC_WRAP_WORD},
      {SCI_GETCODEPAGE, 0, SC_CP_UTF8},
      {SCI_GETEOLMODE, 0, SC_EOL_CRLF},
      {SCI_GETMARGINWIDTHN, 0, 0},
      {SCI_GETMARGINWIDTHN, 1, 0},
      {SCI_GETMARGINWIDTHN, 2, 0},
      // Opaque white and black, as Scintilla's signed 32-bit values.
      {SCI_GETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_TEXT,
       static_cast<int32_t>(0xFFFFFFFF)},
      {SCI_GETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_BACK,
       static_cast<int32_t>(0xFF000000)},
  };
  for (const Setting& s : settings) {
    EXPECT_EQ(box.send(s.message, s.w_param), s.expected)
        << "message " << s.message << " (" << s.w_param << ")";
  }
  std::string face(box.send(SCI_STYLEGETFONT, 0), '\0');
  box.send(SCI_STYLEGETFONT, 0, reinterpret_cast<sptr_t>(face.data()));
  EXPECT_EQ(face, "WenQuanYi Micro Hei Mono");
  // The fractional size is points times SC_FONT_SIZE_MULTIPLIER; dividing by it and scaling by dpi
  // over 72 gives pixels, e.g. 975 at 96 dpi is 9.75 points, 13 pixels.
  const double pixels = box.send(SCI_STYLEGETSIZEFRACTIONAL, 0) /
                        double{SC_FONT_SIZE_MULTIPLIER} * box.logicalDpiY() /
                        72;
  EXPECT_NEAR(pixels, 13, 0.01);
}

TEST_F(WindowTest, OutputAlwaysLandsAtTheEnd) {
  ScintillaEditBase& box = window().output_box();
  // The user typed into the box and selected from its start.
  box.send(SCI_DOCUMENTEND);
  box.send(SCI_REPLACESEL, 0, reinterpret_cast<sptr_t>("typed"));
  box.send(SCI_SETSEL, 0, 3);
  AppendOutput(window(), TextFromUtf8("one\r\ntwo"));
  AppendOutput(window(), "");
  EXPECT_EQ(OutputBytes(),
            "==> 欢迎使用Brambleworkshop,作者：Zelv\r\n"
            "typed==> one\r\ntwo\r\n==> \r\n");
  // Caret and anchor both equal the length: the selection is collapsed at the end.
  EXPECT_EQ(box.send(SCI_GETCURRENTPOS), box.send(SCI_GETLENGTH));
  EXPECT_EQ(box.send(SCI_GETANCHOR), box.send(SCI_GETLENGTH));
  // A text ends at its first NUL byte, and its line with it.
  AppendOutput(window(), std::string("cut\0off", 7));
  EXPECT_EQ(OutputLines().back(), "==> cut");
  EXPECT_FALSE(OutputBytes().ends_with("\r\n"));
}

TEST_F(WindowTest, ManyLinesScrollTheNewestIntoView) {
  for (int i = 0; i < 200; ++i) AppendOutput(window(), std::to_string(i));
  ScintillaEditBase& box = window().output_box();
  EXPECT_GT(box.send(SCI_GETFIRSTVISIBLELINE), 0);
  // The last line written, "==> 199", is inside the visible area.
  const long last = box.send(SCI_GETLINECOUNT) - 2;
  EXPECT_EQ(OutputLines()[last], "==> 199");
  // The line's top must lie at or below the viewport's top, and its bottom, top plus its height,
  // inside the viewport.
  const long y =
      box.send(SCI_POINTYFROMPOSITION, 0, box.send(SCI_POSITIONFROMLINE, last));
  EXPECT_GE(y, 0);
  EXPECT_LE(y + box.send(SCI_TEXTHEIGHT, last), box.viewport()->height());
}

TEST_F(WindowTest, EditorTextKeepsAnyBytesAndIsOneUndoStep) {
  // A fixed seed makes the 300 rounds repeatable; bytes run from 1 to 255, so none is NUL, and
  // lengths from 0 to 200.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<size_t> length(0, 200);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(length(rng), ' ');
    for (char& c : bytes) c = static_cast<char>(byte(rng));
    SetEditorText(editor(), bytes);
    ASSERT_EQ(GetEditorText(editor()), bytes);
  }
  SetEditorText(editor(), "first");
  // Replacing text puts the caret at 0, and one undo brings the whole previous text back, so a
  // replacement is a single undo step; clearing to empty is undone the same way.
  SetEditorText(editor(), "\xD6\xD0second");
  EXPECT_EQ(editor().send(SCI_GETCURRENTPOS), 0);
  editor().send(SCI_UNDO);
  EXPECT_EQ(GetEditorText(editor()), "first");
  SetEditorText(editor(), "");
  EXPECT_EQ(GetEditorText(editor()), "");
  editor().send(SCI_UNDO);
  EXPECT_EQ(GetEditorText(editor()), "first");
}

// The 40-pixel line-number margin holds five digits; a longer text (a
// formatted bundle) widens it to fit its last number, and a shorter one
// gives the 40 pixels back. Typing the line that makes 100,000 widens it too.
TEST_F(WindowTest, LineNumberMarginFitsTheLastLineNumber) {
  const auto margin = [&] { return editor().send(SCI_GETMARGINWIDTHN, 0); };
  const auto width_of = [&](const char* digits) {
    return editor().send(SCI_TEXTWIDTH, STYLE_LINENUMBER,
                         reinterpret_cast<sptr_t>(digits));
  };
  // lines(n) gives n lines of "x" joined by n - 1 line feeds, with no break after the last.
  const auto lines = [](int count) {
    std::string text;
    for (int i = 1; i < count; ++i) text += "x\n";
    return text + "x";
  };
  // 99,999 lines need five digits and fit the 40 pixels; 232,336 need six, so the margin must be
  // wider than "999999" measured in the line-number style.
  SetEditorText(editor(), lines(99999));
  EXPECT_EQ(margin(), 40);
  SetEditorText(editor(), lines(232336));
  EXPECT_GT(margin(), width_of("999999"));
  SetEditorText(editor(), lines(99999));
  EXPECT_EQ(margin(), 40);
  editor().send(SCI_DOCUMENTEND);
  QTest::keyClick(&editor(), Qt::Key_Return);
  EXPECT_EQ(editor().send(SCI_GETLINECOUNT), 100000);
  EXPECT_GT(margin(), width_of("999999"));
  SetEditorText(editor(), "");
  EXPECT_EQ(margin(), 40);
}

TEST_F(WindowTest, TypedChineseReachesTheEditorAsCodePageBytes) {
  editor().setFocus();
  QTest::keyClick(&editor(), Qt::Key_A);
  // Key code 0 with only the text 中; it must reach the editor as the code-page bytes D6 D0, after
  // the typed a.
  QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier,
                    QString::fromUtf8("中"));
  QCoreApplication::sendEvent(&editor(), &chinese);
  EXPECT_EQ(GetEditorText(editor()), "a\xD6\xD0");
}

}  // namespace
}  // namespace bramble
