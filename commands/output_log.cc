#include "commands/output_log.h"

#include <ScintillaEditBase.h>

#include <string>

#include "commands/workbench.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {

void AppendOutput(Workbench& window, std::string_view text) {
  std::string line = "==> ";
  line += text;
  line += "\r\n";
  // A text ends at its first NUL byte; the line then has no line break.
  const std::string utf8 = BytesToEditorUtf8(UntilNul(line));
  // Written at the end, whatever the user selected, and without reading
  // the text before it: a line costs the same in a long log.
  ScintillaEditBase& box = window.output_box();
  box.send(SCI_APPENDTEXT, utf8.size(), reinterpret_cast<sptr_t>(utf8.data()));
  // The new lines are wrapped first, so that scrolling to the end knows how
  // many screen lines they take.
  box.send(SCI_ENSUREVISIBLE, box.send(SCI_GETLINECOUNT) - 1);
  box.send(SCI_GOTOPOS, box.send(SCI_GETLENGTH));
}

}  // namespace bramble
