// The code editor's whole text, as the program's bytes.
#ifndef BRAMBLE_COMMANDS_EDITOR_TEXT_H_
#define BRAMBLE_COMMANDS_EDITOR_TEXT_H_

#include <string>
#include <string_view>

class ScintillaEditBase;

namespace bramble {

std::string GetEditorText(ScintillaEditBase& editor);
// Replaces the whole text as one undo step; the caret ends at the start.
void SetEditorText(ScintillaEditBase& editor, std::string_view text);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_EDITOR_TEXT_H_
