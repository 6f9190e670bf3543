// 拆包: the code editor's bundle split into its modules.
#ifndef BRAMBLE_COMMANDS_UNBUNDLE_COMMAND_H_
#define BRAMBLE_COMMANDS_UNBUNDLE_COMMAND_H_

namespace bramble {

class Workbench;

// Replaces a webpack or browserify bundle in the editor with its modules,
// one after another, each under a comment line with its id and path (one
// undo step); the output box says what kind of bundle it was and how many
// modules it held. A text that is no bundle, or that does not parse, stays
// as it is, and the output box says so.
void UnbundleCode(Workbench& window);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_UNBUNDLE_COMMAND_H_
