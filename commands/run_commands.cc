#include "commands/run_commands.h"

#include <ScintillaEditBase.h>

#include <QLineEdit>
#include <string>

#include "host/script_host.h"
#include "shell/clipboard_text.h"
#include "shell/editor_text.h"
#include "shell/main_window.h"
#include "shell/output_log.h"
#include "shell/program_main.h"
#include "shell/ui_text.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

constexpr int kErrorSelectionLength = 6;

// Reports the host's last error, if there is one, and selects its place.
// Returns whether there was an error.
bool ReportError(MainWindow& window, const char* what_failed_utf8) {
  const ScriptError error = GlobalHost().GetError();
  if (error.Number == "0") return false;
  AppendOutput(window, TextFromUtf8("第") + error.Line +
                           TextFromUtf8("行，第") + error.Column +
                           TextFromUtf8(what_failed_utf8) + error.Description);
  SelectErrorLocation(window, error.Line, error.Column);
  return true;
}

// Writes what the scripts wrote to the console since the last call, and a
// line that counts the calls beyond the bound.
void WriteConsoleOutput(MainWindow& window) {
  const ConsoleOutput output = GlobalHost().TakeConsoleOutput();
  for (const std::string& line : output.lines) AppendOutput(window, line);
  if (output.dropped > 0) {
    AppendOutput(window, TextFromUtf8("另有") + std::to_string(output.dropped) +
                             TextFromUtf8("行console输出未显示"));
  }
}

// Executes the editor's code within the console bound the command started.
void ExecuteStep(MainWindow& window) {
  const std::string code = GetEditorText(window.editor());
  if (code.empty()) return;
  GlobalHost().ExecuteStatement(code);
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
void ExecuteCode(MainWindow& window) {
  GlobalHost().StartConsoleBound();
  ExecuteStep(window);
}

void EvaluateExpression(MainWindow& window) {
  GlobalHost().StartConsoleBound();
  ExecuteStep(window);
  const std::string expression = FromQString(window.expression_box().text());
  if (expression.empty()) return;
  const std::string value = GlobalHost().Eval(expression);
  WriteConsoleOutput(window);
  if (!ReportError(window, "列，Eval出现错误，")) AppendOutput(window, value);
}

void SelectErrorLocation(MainWindow& window, std::string_view line,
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

void ClearExpression(MainWindow& window) { window.expression_box().clear(); }

void CopyExpression(MainWindow& window) {
  PutClipboardText(FromQString(window.expression_box().text()));
}

void PasteExpression(MainWindow& window) {
  window.expression_box().setText(ToQString(GetClipboardText()));
}

}  // namespace bramble
