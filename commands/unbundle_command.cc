/*
 * Runs the unbundler over the editor's whole text under a busy cursor, then either reports the
 * script's error or writes the report line, replacing the text first only when modules were found.
 */
#include "commands/unbundle_command.h"

#include <string>

#include "commands/busy_cursor.h"
#include "commands/editor_text.h"
#include "commands/output_log.h"
#include "commands/workbench.h"
#include "scripts/run_unbundler.h"
#include "text/gb18030.h"

namespace bramble {

void UnbundleCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  const Unbundled result = RunUnbundler(text, false);
  if (result.error.Number != "0") {
    AppendOutput(window,
                 TextFromUtf8("拆包出现错误，") + result.error.Description);
    return;
  }
  // A text with zero modules stays as it is but still gets the report line.
  if (result.module_count > 0) SetEditorText(window.editor(), result.text);
  AppendOutput(window, UnbundleReport(result));
}

}  // namespace bramble
