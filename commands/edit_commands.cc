#include "commands/edit_commands.h"

#include <ScintillaEditBase.h>

#include <string>

#include "shell/busy_cursor.h"
#include "shell/clipboard_text.h"
#include "shell/editor_text.h"
#include "shell/main_window.h"

namespace bramble {

void UndoEdit(MainWindow& window) { window.editor().send(SCI_UNDO); }

void RedoEdit(MainWindow& window) { window.editor().send(SCI_REDO); }

void CopyCode(MainWindow& window) {
  PutClipboardText(GetEditorText(window.editor()));
}

void PasteCode(MainWindow& window) {
  const std::string text = GetClipboardText();
  BusyCursor busy(text.size());
  SetEditorText(window.editor(), text);
}

void ClearCode(MainWindow& window) { window.editor().send(SCI_CLEARALL); }

}  // namespace bramble
