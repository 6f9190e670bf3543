#include "commands/transform_commands.h"

#include <string>

#include "commands/busy_cursor.h"
#include "commands/editor_text.h"
#include "commands/output_log.h"
#include "commands/run_commands.h"
#include "commands/workbench.h"
#include "host/script_error.h"
#include "scripts/run_formatter.h"
#include "scripts/run_packer.h"
#include "scripts/run_unminify.h"
#include "scripts/run_unpacker.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// Puts a script's result into the editor, or, when the script failed,
// keeps the text and reports the error in one output line.
void Replace(Workbench& window, const std::string& result,
             const ScriptError& error, const char* what_failed_utf8) {
  if (error.Number != "0") {
    AppendOutput(window, TextFromUtf8(what_failed_utf8) + error.Description);
    return;
  }
  SetEditorText(window.editor(), result);
}

}  // namespace

void FormatCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result = RunFormatter(text, false, &error);
  Replace(window, result, error, "格式化出现错误，");
}

void CompressCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result = RunMinifier(text, &error);
  Replace(window, result, error, "压缩出现错误，");
}

// Decodes in a host of its own: the user's namespace is never touched.
// Text that holds nothing to decode stays, and the output box says so.
void UnpackCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  const Unpacked result = RunUnpacker(text);
  if (result.error.Number != "0") {
    AppendOutput(window,
                 TextFromUtf8("解密出现错误，") + result.error.Description);
    return;
  }
  if (!result.summary.empty()) SetEditorText(window.editor(), result.text);
  AppendOutput(window, UnpackReport(result));
}

// 还原: a syntax error is reported with its place in the text, which is
// selected; the text stays whatever fails.
void UnminifyCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  const Unminified result = RunUnminify(text);
  const ScriptError& error = result.error;
  if (error.Number != "0" && error.Line == "0") {
    AppendOutput(window, TextFromUtf8("还原出现错误，") + error.Description);
    return;
  }
  if (error.Number != "0") {
    AppendOutput(window, TextFromUtf8("第") + error.Line +
                             TextFromUtf8("行，第") + error.Column +
                             TextFromUtf8("列，还原出现错误，") +
                             error.Description);
    SelectErrorLocation(window, error.Line, error.Column);
    return;
  }
  SetEditorText(window.editor(), result.text);
  AppendOutput(window, UnminifyReport(result));
}

void PackCode(Workbench& window) {
  const std::string text = GetEditorText(window.editor());
  BusyCursor busy(text.size());
  ScriptError error;
  const std::string result =
      RunPacker(window.host(), PackerEntry::kPack, text, &error);
  Replace(window, result, error, "加密出现错误，");
}

}  // namespace bramble
