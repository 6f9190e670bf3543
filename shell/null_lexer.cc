#include "shell/null_lexer.h"

#include <ILexer.h>
#include <LexerModule.h>

// Defined by Lexilla's LexNull.cxx.
extern Lexilla::LexerModule lmNull;

namespace bramble {

Scintilla::ILexer5* CreateNullLexer() { return lmNull.Create(); }

}  // namespace bramble
