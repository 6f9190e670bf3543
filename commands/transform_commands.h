// Commands that rewrite the editor's whole text with the built-in scripts:
// format and minify, unpack and pack, 还原. Each change is one undo step; when
// a script fails the text stays as it is and the output box says why.
#ifndef BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_
#define BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_

namespace bramble {

class Workbench;

void FormatCode(Workbench& window);
void CompressCode(Workbench& window);
void UnpackCode(Workbench& window);
// 还原: readable forms (true for !0, if for a && b(), classes for Babel's
// helpers...), laid out as FormatCode lays code out.
void UnminifyCode(Workbench& window);
void PackCode(Workbench& window);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_TRANSFORM_COMMANDS_H_
