// Decoding what packers and obfuscators wrap around code, with the decoder
// script in a script host of its own (never the user's namespace).
#ifndef BRAMBLE_SCRIPTS_RUN_UNPACKER_H_
#define BRAMBLE_SCRIPTS_RUN_UNPACKER_H_

#include <string>
#include <string_view>

#include "host/script_error.h"

namespace bramble {

struct Unpacked {
  // The decoded text; the input itself when nothing was found.
  std::string text;
  // What was removed, e.g. "2 层 p,a,c,k,e,d，1 段 javascript-obfuscator";
  // empty when the text holds nothing the decoder recognises.
  std::string summary;
  // "0" as Number unless the decoder failed; then text is empty.
  ScriptError error;
};

Unpacked RunUnpacker(std::string_view text);

// The line that tells the user what a successful run did: "解密：" and the
// summary, or "没有找到可解密的代码" when nothing was found.
std::string UnpackReport(const Unpacked& unpacked);

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_RUN_UNPACKER_H_
