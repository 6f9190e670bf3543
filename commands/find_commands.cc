#include "commands/find_commands.h"

#include <ScintillaEditBase.h>

#include <QLineEdit>
#include <cstdint>
#include <string>

#include "commands/ui_text.h"
#include "commands/workbench.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// The find box's text as the editor holds text: UTF-8, with bytes that are
// not valid text kept as they are.
std::string FindPattern(Workbench& window) {
  return BytesToEditorUtf8(FromQString(window.find_box().text()));
}

}  // namespace

int32_t FindPosition(Workbench& window) {
  return window.command_state().find_position;
}

void FindNext(Workbench& window) {
  int32_t& find_position = window.command_state().find_position;
  ScintillaEditBase& editor = window.editor();
  const long length = editor.send(SCI_GETLENGTH);
  const std::string pattern = FindPattern(window);
  // Only the regular-expression flag: ASCII letters match either case, and
  // the editor's own expression engine does the search.
  Sci_TextToFind search{{find_position, length}, pattern.c_str(), {0, 0}};
  const long found = editor.send(SCI_FINDTEXT, SCFIND_REGEXP,
                                 reinterpret_cast<sptr_t>(&search));
  if (found >= 0) {
    find_position = static_cast<int32_t>(search.chrgText.cpMax);
    editor.send(SCI_SETSEL, static_cast<unsigned long>(search.chrgText.cpMin),
                static_cast<long>(find_position));
    return;
  }
  // Nothing found, or an expression the editor rejects: no selection, the
  // caret where the previous match ended.
  editor.send(SCI_SETSEL, static_cast<unsigned long>(find_position),
              static_cast<long>(find_position));
  find_position = 0;
}

void ResetFind(Workbench& window) { window.command_state().find_position = 0; }

void ClearFindText(Workbench& window) {
  window.find_box().clear();
  window.command_state().find_position = 0;
}

}  // namespace bramble
