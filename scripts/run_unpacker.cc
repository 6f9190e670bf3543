#include "scripts/run_unpacker.h"

#include "scripts/decoder_host.h"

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

}  // namespace bramble
