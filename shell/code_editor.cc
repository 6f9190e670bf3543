#include "shell/code_editor.h"

#include <ScintillaEditBase.h>

#include <QAction>
#include <cmath>

#include "commands/ui_text.h"
#include "shell/null_lexer.h"

namespace bramble {
namespace {

// Scintilla colours are 0xBBGGRR.
constexpr long kBlack = 0x000000;
constexpr long kWhite = 0xFFFFFF;
constexpr long kNavy = 0x800000;

// A monospaced face that Debian installs with its CJK font, so Chinese shows
// in the editor and the output box as well as ASCII.
constexpr char kFontFace[] = "WenQuanYi Micro Hei Mono";
constexpr int kFontPoints = 10;
// The output box's characters are 13 pixels high.
constexpr double kOutputFontPixels = 13;

// Every style the editor has.
constexpr int kStyleCount = 256;

// One font for every style, `hundredths` of a point in size, in the default
// style's colours. Telling Scintilla the font is monospaced lets it measure
// runs of ASCII itself instead of asking Qt to lay out the text, which is
// what keeps lines of several MB from freezing the window.
void SetMonospacedFont(ScintillaEditBase& editor, int hundredths) {
  editor.send(SCI_STYLESETFONT, STYLE_DEFAULT,
              reinterpret_cast<sptr_t>(kFontFace));
  editor.send(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, hundredths);
  editor.send(SCI_STYLESETCHECKMONOSPACED, STYLE_DEFAULT, 1);
  editor.send(SCI_STYLECLEARALL);
  for (int style = 0; style < kStyleCount; ++style) {
    editor.send(SCI_STYLESETCHECKMONOSPACED, style, 1);
  }
}

// The editing items of the context menu, below a separator; the command map
// puts its own items above it. Their keys are Scintilla's own.
void AddEditingMenu(ScintillaEditBase& editor) {
  static constexpr struct {
    const char* caption;
    unsigned int message;
  } kItems[] = {
      {"撤销", SCI_UNDO},      {"重做", SCI_REDO},  {"剪切", SCI_CUT},
      {"复制", SCI_COPY},      {"粘贴", SCI_PASTE}, {"删除", SCI_CLEAR},
      {"全选", SCI_SELECTALL},
  };
  auto* separator = new QAction(&editor);
  separator->setSeparator(true);
  editor.addAction(separator);
  for (const auto& item : kItems) {
    auto* action = new QAction(Caption(item.caption), &editor);
    const unsigned int message = item.message;
    QObject::connect(action, &QAction::triggered, &editor,
                     [&editor, message] { editor.send(message); });
    editor.addAction(action);
  }
  editor.setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace

ScintillaEditBase* CreateCodeEditor(QWidget* parent) {
  auto* editor = new ScintillaEditBase(parent);
  const auto send = [editor](unsigned int message, uptr_t w, sptr_t l = 0) {
    editor->send(message, w, l);
  };
  SetMonospacedFont(*editor, kFontPoints * SC_FONT_SIZE_MULTIPLIER);
  send(SCI_SETMARGINWIDTHN, 1, 0);
  send(SCI_SETREADONLY, 0);
  send(SCI_SETHSCROLLBAR, 0);
  send(SCI_SETVSCROLLBAR, 1);
  send(SCI_SETVIEWWS, 0);
  send(SCI_SETWHITESPACEFORE, 1, kBlack);
  send(SCI_SETWHITESPACEBACK, 1, kWhite);
  send(SCI_SETCURSOR, static_cast<uptr_t>(SC_CURSORNORMAL));
  send(SCI_SETEOLMODE, SC_EOL_CRLF);
  send(SCI_SETVIEWEOL, 0);
  send(SCI_SETSELFORE, 1, kWhite);
  send(SCI_SETSELBACK, 1, kNavy);
  send(SCI_SETCARETFORE, kBlack);
  // Setting the caret line's colour also turns its highlight on, so the
  // colour goes first and the highlight is then turned off.
  send(SCI_SETCARETLINEBACK, kWhite);
  send(SCI_SETCARETLINEVISIBLE, 0);
  send(SCI_SETCARETPERIOD, 500);
  send(SCI_SETCARETWIDTH, 1);
  // The editor holds UTF-8; the program's texts are converted at its border.
  send(SCI_SETCODEPAGE, SC_CP_UTF8);
  send(SCI_SETINDENTATIONGUIDES, 0);
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  // No lexer: the null lexer leaves the text in the default style.
  send(SCI_SETILEXER, 0, reinterpret_cast<sptr_t>(CreateNullLexer()));
  AddEditingMenu(*editor);
  return editor;
}

ScintillaEditBase* CreateOutputBox(QWidget* parent) {
  auto* box = new ScintillaEditBase(parent);
  const auto send = [box](unsigned int message, uptr_t w, sptr_t l = 0) {
    box->send(message, w, l);
  };
  // Scintilla sizes fonts in points; Qt turns them into pixels at the
  // screen's resolution.
  const int hundredths = static_cast<int>(std::lround(
      kOutputFontPixels * 72 * SC_FONT_SIZE_MULTIPLIER / box->logicalDpiY()));
  send(SCI_STYLESETFORE, STYLE_DEFAULT, kWhite);
  send(SCI_STYLESETBACK, STYLE_DEFAULT, kBlack);
  SetMonospacedFont(*box, hundredths);
  for (int margin = 0; margin < box->send(SCI_GETMARGINS); ++margin) {
    send(SCI_SETMARGINWIDTHN, margin, 0);
  }
  send(SCI_SETHSCROLLBAR, 0);
  send(SCI_SETVSCROLLBAR, 1);
  send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  send(SCI_SETCODEPAGE, SC_CP_UTF8);
  send(SCI_SETEOLMODE, SC_EOL_CRLF);
  send(SCI_SETCARETFORE, kWhite);
  send(SCI_SETSELFORE, 1, kWhite);
  send(SCI_SETSELBACK, 1, kNavy);
  // Unfocused, a selection is drawn in the box's own colours: hidden.
  constexpr sptr_t kOpaque = 0xFF000000;
  send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_TEXT,
       kOpaque | kWhite);
  send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_SELECTION_INACTIVE_BACK,
       kOpaque | kBlack);
  // The log's lines are not undoable, and a long log keeps no undo history.
  send(SCI_SETUNDOCOLLECTION, 0);
  // The lines on screen keep their layout between paints: the end of a
  // value of megabytes stays in view while lines come after it.
  send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
  send(SCI_SETILEXER, 0, reinterpret_cast<sptr_t>(CreateNullLexer()));
  return box;
}

}  // namespace bramble
