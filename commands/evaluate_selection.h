// Evaluating the expression selected in the code editor and writing its
// value in its place.
#ifndef BRAMBLE_COMMANDS_EVALUATE_SELECTION_H_
#define BRAMBLE_COMMANDS_EVALUATE_SELECTION_H_

namespace bramble {

class Workbench;

// 求值所选: evaluates the selected expression in the decoder's sandbox,
// after the top-level declarations of the editor's text that it needs, and
// replaces the selection with the value written as a literal (one undo
// step). A value that is no literal, an error or a stop leaves the text as
// it is and says why in the output box.
void EvaluateSelection(Workbench& window);

// 全部替换: as EvaluateSelection for a selected call with literal
// arguments, replacing every such call of the text (one undo step); the
// output box says how many places changed.
void ReplaceAllEvaluated(Workbench& window);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_EVALUATE_SELECTION_H_
