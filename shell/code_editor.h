// The code editor control: a Scintilla editor given its initial settings.
#ifndef BRAMBLE_SHELL_CODE_EDITOR_H_
#define BRAMBLE_SHELL_CODE_EDITOR_H_

class QWidget;
class ScintillaEditBase;

namespace bramble {

ScintillaEditBase* CreateCodeEditor(QWidget* parent);

}  // namespace bramble

#endif  // BRAMBLE_SHELL_CODE_EDITOR_H_
