#include "scripts/script_texts.h"

#include <cstddef>

// Each text is put into the program by scripts/embed.cmake under these
// assembler names: its bytes, then a NUL that its size leaves out.
#define BRAMBLE_EMBEDDED(symbol)                                            \
  extern const char symbol[] __asm__("bramble_embedded_" #symbol);          \
  extern const std::size_t symbol##Size __asm__("bramble_embedded_" #symbol \
                                                "_size")

namespace bramble {
namespace embedded {
BRAMBLE_EMBEDDED(kFormatterLibrary);
BRAMBLE_EMBEDDED(kPackerScript);
BRAMBLE_EMBEDDED(kDecoderScript);
BRAMBLE_EMBEDDED(kWebcrackScript);
BRAMBLE_EMBEDDED(kSourceMapScript);
}  // namespace embedded

std::string_view FormatterLibrary() {
  return {embedded::kFormatterLibrary, embedded::kFormatterLibrarySize};
}

std::string_view PackerScript() {
  return {embedded::kPackerScript, embedded::kPackerScriptSize};
}

std::string_view DecoderScript() {
  return {embedded::kDecoderScript, embedded::kDecoderScriptSize};
}

std::string_view WebcrackScript() {
  return {embedded::kWebcrackScript, embedded::kWebcrackScriptSize};
}

std::string_view SourceMapScript() {
  return {embedded::kSourceMapScript, embedded::kSourceMapScriptSize};
}

}  // namespace bramble
