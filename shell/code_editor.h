// The window's two Scintilla controls, the code editor and the output box,
// given their initial settings.
#ifndef BRAMBLE_SHELL_CODE_EDITOR_H_
#define BRAMBLE_SHELL_CODE_EDITOR_H_

class QWidget;
class ScintillaEditBase;

namespace bramble {

ScintillaEditBase* CreateCodeEditor(QWidget* parent);
// White text on black in a 13-pixel font, wrapped lines, a vertical scroll
// bar only, no border; a selection shows only while the box has the focus.
ScintillaEditBase* CreateOutputBox(QWidget* parent);

}  // namespace bramble

#endif  // BRAMBLE_SHELL_CODE_EDITOR_H_
