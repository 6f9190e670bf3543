// Commands that rewrite the editor's whole text with the built-in scripts:
// format and minify, unpack and pack. Each change is one undo step; when a
// script fails the text stays as it is and the output box says why.
#ifndef BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_
#define BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_

namespace bramble {

class Workbench;

void FormatCode(Workbench& window);
void CompressCode(Workbench& window);
void UnpackCode(Workbench& window);
void PackCode(Workbench& window);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_
