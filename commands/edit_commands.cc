/*
 * Implements the whole-text edit commands by sending the editor its own messages, moving text
 * through the clipboard helpers and the editor-text conversions.
 */
#include "commands/edit_commands.h"

#include <ScintillaEditBase.h>

#include <string>

#include "commands/busy_cursor.h"
#include "commands/clipboard_text.h"
#include "commands/editor_text.h"
#include "commands/workbench.h"

namespace bramble {

void UndoEdit(Workbench& window) { window.editor().send(SCI_UNDO); }

void RedoEdit(Workbench& window) { window.editor().send(SCI_REDO); }

void CopyCode(Workbench& window) {
  PutClipboardText(GetEditorText(window.editor()));
}

void PasteCode(Workbench& window) {
  const std::string text = GetClipboardText();
  // The wait cursor stays for as long as `busy` lives, covering SetEditorText for pastes of
  // kBusyBytes or more.
  BusyCursor busy(text.size());
  SetEditorText(window.editor(), text);
}

void ClearCode(Workbench& window) { window.editor().send(SCI_CLEARALL); }

}  // namespace bramble
