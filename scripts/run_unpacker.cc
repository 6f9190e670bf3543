/*
 * Runs the decoder's unpackText entry and keeps its output and the summary read back afterwards. A
 * failed run keeps neither. The report line is chosen by whether the summary is empty.
 */
#include "scripts/run_unpacker.h"

#include "scripts/decoder_host.h"
#include "text/gb18030.h"

namespace bramble {

Unpacked RunUnpacker(std::string_view text) {
  Unpacked result;
  result.text = RunDecoder("unpackText", text, &result.error);
  if (result.error.Number != "0") {
    result.text.clear();
    return result;
  }
  result.summary = DecoderValue("unpackSummary");
  return result;
}

std::string UnpackReport(const Unpacked& unpacked) {
  return unpacked.summary.empty() ? TextFromUtf8("没有找到可解密的代码")
                                  : TextFromUtf8("解密：") + unpacked.summary;
}

}  // namespace bramble
