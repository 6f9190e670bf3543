/*
 * Gives each script embedded at build time as a string_view over its array, sized by the matching
 * Size value rather than by a terminating zero. No text is copied. The bytecode view is not here.
 */
#include "scripts/script_texts.h"

#include "scripts/embedded.h"

namespace bramble {
namespace embedded {
BRAMBLE_EMBEDDED(kFormatterLibrary);
BRAMBLE_EMBEDDED(kPackerScript);
BRAMBLE_EMBEDDED(kDecoderScript);
BRAMBLE_EMBEDDED(kWebcrackScript);
BRAMBLE_EMBEDDED(kSourceMapScript);
}  // namespace embedded

std::string_view FormatterLibrary() {
  // The views point at static data, so they stay valid for the whole run and may be kept.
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
