/*
 * Moves the editor's whole text in and out, converting between the editor's UTF-8 and the
 * program's bytes.
 */
#include "commands/editor_text.h"

#include <ScintillaEditBase.h>

#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {

std::string GetEditorText(ScintillaEditBase& editor) {
  const long length = editor.send(SCI_GETLENGTH);
  // One byte beyond the length makes room for the NUL that SCI_GETTEXT writes.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  editor.send(SCI_GETTEXT, static_cast<uptr_t>(length) + 1,
              reinterpret_cast<sptr_t>(buffer.data()));
  return EditorUtf8ToBytes(UntilNul(buffer));
}

void SetEditorText(ScintillaEditBase& editor, std::string_view text) {
  // The text is cut at its first NUL, because SCI_SETTEXT takes a C string.
  const std::string utf8 = BytesToEditorUtf8(UntilNul(text));
  editor.send(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(utf8.c_str()));
  editor.send(SCI_GOTOPOS, 0);
}

}  // namespace bramble
