#include "commands/run_commands.h"

#include <ScintillaEditBase.h>

#include <QLineEdit>
#include <string>

#include "commands/clipboard_text.h"
#include "commands/editor_text.h"
#include "commands/output_log.h"
#include "commands/ui_text.h"
#include "commands/workbench.h"
#include "host/script_host.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

constexpr int kErrorSelectionLength = 6;

// Reports the host's last error, if there is one, and selects its place.
// Returns whether there was an error.
bool ReportError(Workbench& window, const char* what_failed_utf8) {
  const ScriptError error = window.host().GetError();
  if (error.Number == "0") return false;
  AppendOutput(window, TextFromUtf8("第") + error.Line +
                           TextFromUtf8("行，第") + error.Column +
                           TextFromUtf8(what_failed_utf8) + error.Description);
  SelectErrorLocation(window, error.Line, error.Column);
  return true;
}

// Writes what the scripts wrote to the console since the last call, and a
// line that counts the calls beyond the bound.
void WriteConsoleOutput(Workbench& window) {
  const ConsoleOutput output = window.host().TakeConsoleOutput();
  for (const std::string& line : output.lines) AppendOutput(window, line);
  if (output.dropped > 0) {
    AppendOutput(window, TextFromUtf8("另有") + std::to_string(output.dropped) +
                             TextFromUtf8("行console输出未显示"));
  }
}

// Executes the editor's code within the console bound the command started.
void ExecuteStep(Workbench& window) {
  const std::string code = GetEditorText(window.editor());
  if (code.empty()) return;
  window.host().ExecuteStatement(code);
  WriteConsoleOutput(window);
  if (!ReportError(window, "列，Execution出现错误，")) {
    AppendOutput(window, TextFromUtf8("加载成功！"));
  }
}

// The position `count` characters after `from`, clipped at the end.
long CharactersAfter(ScintillaEditBase& editor, long from, long count) {
  const long length = editor.send(SCI_GETLENGTH);
  if (count == 0) return from;
  const long to = editor.send(SCI_POSITIONRELATIVE,
                              static_cast<unsigned long>(from), count);
  return to == 0 ? length : to;  // 0: past the end of the text
}

}  // namespace

// Each command keeps at most kConsoleLineLimit console lines,
// evaluation and the execution before it together.
void ExecuteCode(Workbench& window) {
  window.host().StartConsoleBound();
  ExecuteStep(window);
}

void EvaluateExpression(Workbench& window) {
  window.host().StartConsoleBound();
  ExecuteStep(window);
  const std::string expression = FromQString(window.expression_box().text());
  if (expression.empty()) return;
  const std::string value = window.host().Eval(expression);
  WriteConsoleOutput(window);
  if (!ReportError(window, "列，Eval出现错误，")) AppendOutput(window, value);
}

void SelectErrorLocation(Workbench& window, std::string_view line,
                         std::string_view column) {
  ScintillaEditBase& editor = window.editor();
  const int64_t line_number = IntegerValue(line);
  const int64_t column_number = IntegerValue(column);
  long line_start = 0;
  if (line_number - 1 >= 0) {
    line_start = editor.send(SCI_POSITIONFROMLINE,
                             static_cast<unsigned long>(line_number - 1));
    if (line_start < 0) return;  // no such line in the editor
  }
  long start;
  if (column_number >= 0) {
    start =
        CharactersAfter(editor, line_start, static_cast<long>(column_number));
  } else {
    start = line_start + static_cast<long>(column_number);
    if (start < 0) return;
  }
  const long end = CharactersAfter(editor, start, kErrorSelectionLength);
  editor.send(SCI_SETSEL, static_cast<unsigned long>(start), end);
}

void ClearExpression(Workbench& window) { window.expression_box().clear(); }

void CopyExpression(Workbench& window) {
  PutClipboardText(FromQString(window.expression_box().text()));
}

void PasteExpression(Workbench& window) {
  window.expression_box().setText(ToQString(GetClipboardText()));
}

}  // namespace bramble
