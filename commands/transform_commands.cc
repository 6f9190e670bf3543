#include "commands/transform_commands.h"

#include <string>

#include "host/script_error.h"
#include "scripts/run_formatter.h"
#include "scripts/run_packer.h"
#include "shell/busy_cursor.h"
#include "shell/editor_text.h"
#include "shell/main_window.h"
#include "shell/output_log.h"
#include "shell/program_main.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// Puts a script's result into the editor, or, when the script failed,
// keeps the text and reports the error in one output line.
void Replace(MainWindow& window, const std::string& result,
             const ScriptError& error, const char* what_failed_utf8) {
  if (error.Number != "0") {
    AppendOutput(window, TextFromUtf8(what_failed_utf8) + error.Description);
    return;
  }
  SetEditorText(window.editor(), result);
}

}  // namespace

void FormatCode(MainWindow& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result = RunFormatter(text, false, &error);
  Replace(window, result, error, "格式化出现错误，");
}

void CompressCode(MainWindow& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result = RunMinifier(text, &error);
  Replace(window, result, error, "压缩出现错误，");
}

void UnpackCode(MainWindow& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result =
      RunPacker(GlobalHost(), PackerEntry::kUnpack, text, &error);
  Replace(window, result, error, "解密出现错误，");
}

void PackCode(MainWindow& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result =
      RunPacker(GlobalHost(), PackerEntry::kPack, text, &error);
  Replace(window, result, error, "加密出现错误，");
}

}  // namespace bramble
