/*
 * Implements both evaluate commands through Evaluate. It reads the editor's UTF-8 and the
 * selection, converts the byte offsets to the UTF-16 offsets the script engine counts in, and
 * sends one request to the decoder. It then replaces either the selection or the whole document in
 * a single undo step. The decoder's selectionPlace and selectionReplaced values place the caret
 * and report the count after a replace-all.
 */
#include "commands/evaluate_selection.h"

#include <ScintillaEditBase.h>

#include <algorithm>
#include <string>

#include "commands/busy_cursor.h"
#include "commands/output_log.h"
#include "commands/workbench.h"
#include "host/script_error.h"
#include "scripts/decoder_host.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

constexpr char kFailurePrefix[] = "求值所选：";

// The editor's own UTF-8, up to the first NUL.
std::string EditorUtf8(ScintillaEditBase& editor) {
  const long length = editor.send(SCI_GETLENGTH);
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  editor.send(SCI_GETTEXT, static_cast<uptr_t>(length) + 1,
              reinterpret_cast<sptr_t>(buffer.data()));
  return std::string(UntilNul(buffer));
}

// How many UTF-16 units the script engine sees for this much of the
// editor's text.
size_t Utf16Length(std::string_view editor_utf8) {
  // For example, an "é" is two bytes in the editor's UTF-8 but one UTF-16 unit.
  return TextToUtf16(EditorUtf8ToBytes(editor_utf8)).size();
}

// The bytes of the editor's UTF-8 in the first `units` UTF-16 units of a
// text.
size_t EditorLength(std::string_view text, size_t units) {
  const std::u16string all = TextToUtf16(text);
  const std::u16string_view prefix =
      std::u16string_view(all).substr(0, std::min(units, all.size()));
  // This is the inverse of Utf16Length: the prefix of `units` UTF-16 units is converted back to
  // measure its editor bytes, and a count past the end is clamped to the whole text.
  return BytesToEditorUtf8(Utf16ToText(prefix)).size();
}

void Evaluate(Workbench& window, bool everywhere) {
  ScintillaEditBase& editor = window.editor();
  const std::string utf8 = EditorUtf8(editor);
  // The selection is clamped to the text read, which ends at its first NUL.
  const size_t start = std::min(
      static_cast<size_t>(editor.send(SCI_GETSELECTIONSTART)), utf8.size());
  const size_t end = std::min(
      static_cast<size_t>(editor.send(SCI_GETSELECTIONEND)), utf8.size());
  // An empty selection is reported in the output box, and the decoder is not run.
  if (start == end) {
    AppendOutput(window, TextFromUtf8(kFailurePrefix) +
                             TextFromUtf8("请先在编辑器中选中一个表达式"));
    return;
  }
  const std::string text = EditorUtf8ToBytes(utf8);
  BusyCursor busy(text.size());
  // The request is "one:" or "all:", then the selection's start and end in UTF-16 units, then the
  // whole text; for example, an ASCII text with bytes 4 to 9 selected gives "one:4:9:" followed by
  // the text.
  const std::string request =
      std::string(everywhere ? "all:" : "one:") +
      std::to_string(Utf16Length(std::string_view(utf8).substr(0, start))) +
      ":" + std::to_string(Utf16Length(std::string_view(utf8).substr(0, end))) +
      ":" + text;
  ScriptError error;
  const std::string result =
      RunDecoder("evaluateSelectionText", request, &error);
  if (error.Number != "0") {
    AppendOutput(window, TextFromUtf8(kFailurePrefix) + error.Description);
    return;
  }
  const std::string replacement = BytesToEditorUtf8(result);
  // The begin and end undo-action pair makes the replacement a single undo step.
  editor.send(SCI_BEGINUNDOACTION);
  if (everywhere) {
    editor.send(SCI_TARGETWHOLEDOCUMENT);
  } else {
    editor.send(SCI_SETTARGETRANGE, start, static_cast<sptr_t>(end));
  }
  editor.send(SCI_REPLACETARGET, replacement.size(),
              reinterpret_cast<sptr_t>(replacement.data()));
  editor.send(SCI_ENDUNDOACTION);
  if (!everywhere) {
    // After a single replacement the new text is left selected, measured in editor bytes.
    editor.send(SCI_SETSEL, start,
                static_cast<sptr_t>(start + replacement.size()));
    return;
  }
  const std::string place = DecoderValue("selectionPlace");
  // selectionPlace counts UTF-16 units of the result, so EditorLength turns it into an editor byte
  // position.
  editor.send(SCI_GOTOPOS,
              EditorLength(result, static_cast<size_t>(IntegerValue(place))));
  AppendOutput(window, TextFromUtf8("全部替换：替换了 ") +
                           DecoderValue("selectionReplaced") +
                           TextFromUtf8(" 处"));
}

}  // namespace

void EvaluateSelection(Workbench& window) { Evaluate(window, false); }

void ReplaceAllEvaluated(Workbench& window) { Evaluate(window, true); }

}  // namespace bramble
