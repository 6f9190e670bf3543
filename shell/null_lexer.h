// Lexilla's null lexer (SCLEX_NULL), which leaves every byte of the text in
// the default style: what the code editor shows when no lexer is selected.
#ifndef BRAMBLE_SHELL_NULL_LEXER_H_
#define BRAMBLE_SHELL_NULL_LEXER_H_

namespace Scintilla {
class ILexer5;
}

namespace bramble {

// A new instance; the editor that is given it with SCI_SETILEXER owns it.
Scintilla::ILexer5* CreateNullLexer();

}  // namespace bramble

#endif  // BRAMBLE_SHELL_NULL_LEXER_H_
