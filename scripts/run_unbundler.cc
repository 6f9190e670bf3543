/*
 * Runs the decoder's unbundleText entry on a text and fills an Unbundled from it: first the output
 * text, then the kind and module count, which are read back from the decoder by name. When asked,
 * it also reads each module's id, path and code. Those values are read only after the run has
 * succeeded. UnbundleReport then turns the result into the user's line.
 */
#include "scripts/run_unbundler.h"

#include "scripts/decoder_host.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

// How the output box names a kind of bundle.
std::string KindName(const std::string& kind) {
  // Only this kind gets its own display name; every other kind, including an empty one, is shown
  // exactly as the decoder wrote it.
  if (kind == "webpack chunk") return TextFromUtf8("webpack 分块文件");
  return kind;
}

}  // namespace

Unbundled RunUnbundler(std::string_view text, bool with_modules) {
  Unbundled result;
  result.text = RunDecoder("unbundleText", text, &result.error);
  // On failure the text is cleared and kind, modules and module_count keep their empty and zero
  // defaults.
  if (result.error.Number != "0") {
    result.text.clear();
    return result;
  }
  result.kind = DecoderValue("unbundled.kind");
  // The count is the modules array's length; with 12, the values are read as
  // "unbundled.modules[0].id" through "unbundled.modules[11].code".
  result.module_count = static_cast<size_t>(
      IntegerValue(DecoderValue("unbundled.modules.length")));
  if (!with_modules) return result;
  for (size_t i = 0; i < result.module_count; ++i) {
    const std::string at = "unbundled.modules[" + std::to_string(i) + "].";
    result.modules.push_back({DecoderValue(at + "id"),
                              DecoderValue(at + "path"),
                              DecoderValue(at + "code")});
  }
  return result;
}

std::string UnbundleReport(const Unbundled& unbundled) {
  // A count of zero gives this line whatever kind holds.
  if (unbundled.module_count == 0) {
    return TextFromUtf8("没有找到可拆分的模块");
  }
  return TextFromUtf8("拆包：") + KindName(unbundled.kind) +
         TextFromUtf8("，") + std::to_string(unbundled.module_count) +
         TextFromUtf8(" 个模块");
}

}  // namespace bramble
