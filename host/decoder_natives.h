// Natives for the decoder's own host (never the user's): a sandbox that
// runs code in a fresh global under a short limit, and the loader of the
// built-in deobfuscator. Private to host/: ScriptHost offers them.
#ifndef BRAMBLE_HOST_DECODER_NATIVES_H_
#define BRAMBLE_HOST_DECODER_NATIVES_H_

#include <jsapi.h>

#include <chrono>
#include <string_view>

namespace bramble {

// How long code in the sandbox may run.
inline constexpr std::chrono::seconds kSandboxTimeLimit{2};

// Defines brambleSandbox(code) and brambleLoadWebcrack() on `global`;
// `webcrack_script` (UTF-8) must outlive the global. There is one such
// script for the whole program: the last one given is the one loaded.
bool DefineDecoderNatives(JSContext* cx, JS::HandleObject global,
                          std::string_view webcrack_script);

}  // namespace bramble

#endif  // BRAMBLE_HOST_DECODER_NATIVES_H_
