// The JavaScript texts built into the program.
#ifndef BRAMBLE_SCRIPTS_SCRIPT_TEXTS_H_
#define BRAMBLE_SCRIPTS_SCRIPT_TEXTS_H_

#include <string_view>

namespace bramble {

// Defines ysjs, jsmin, js_beautify and String.prototype.has.
std::string_view FormatterLibrary();
// Defines uncode, a (62), encode and num.
std::string_view PackerScript();
// The decoder's own script (UTF-8): defines deobfuscate and unpackText.
std::string_view DecoderScript();
// The webcrack deobfuscator with the little it needs from its host (UTF-8):
// defines WC, with WC.webcrack.
std::string_view WebcrackScript();
// WebcrackScript compiled at build time, by the engine's library the
// program was built with, with the bytecode of the functions the decoder
// runs (scripts/webcrack_bytecode_maker.cc). Defined in
// webcrack_bytecode.cc, which the tool that makes it goes without.
std::string_view WebcrackBytecode();
// The source-map package with the functions that read a map (UTF-8):
// defines openSourceMap and what reads the map it opened.
std::string_view SourceMapScript();

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_SCRIPT_TEXTS_H_
