#include "commands/toggle_utf8.h"

#include <QCheckBox>
#include <string>

#include "commands/editor_text.h"
#include "commands/workbench.h"
#include "text/byte_text.h"
#include "text/encoding.h"

namespace bramble {

void ToggleUtf8(Workbench& window) {
  // The click has already flipped the box: this is its new state.
  const bool ticked = window.utf8_box().isChecked();
  const std::string text = GetEditorText(window.editor());
  // AnsiToUtf8 ends in a zero byte, which a text cannot hold.
  const std::string converted =
      ticked ? Utf8ToAnsi(text) : std::string(UntilNul(AnsiToUtf8(text)));
  SetEditorText(window.editor(), converted);
}

}  // namespace bramble
