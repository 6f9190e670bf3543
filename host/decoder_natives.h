// Natives for the decoder's own host (never the user's): a sandbox that
// runs code in a fresh global under a short limit, and the loader of the
// built-in deobfuscator. Private to host/: ScriptHost offers them.
#ifndef BRAMBLE_HOST_DECODER_NATIVES_H_
#define BRAMBLE_HOST_DECODER_NATIVES_H_

#include <jsapi.h>

#include <chrono>
#include <string>
#include <string_view>

#include "host/script_host.h"

namespace bramble {

// How long code in the sandbox may run.
inline constexpr std::chrono::seconds kSandboxTimeLimit{2};

// Defines brambleSandbox(code) and brambleLoadWebcrack() on `global`.
// `webcrack_script` (UTF-8) is the deobfuscator's script and
// `webcrack_bytecode` the same script compiled ahead by this engine's
// library (see RecordWebcrackBytecode), empty when there is none: the
// loader takes the bytecode when the engine accepts it and compiles the
// text otherwise. Both must outlive the global. There is one such script
// for the whole program: the last one given is the one loaded.
bool DefineDecoderNatives(JSContext* cx, JS::HandleObject global,
                          std::string_view webcrack_script,
                          std::string_view webcrack_bytecode);

// Where brambleLoadWebcrack() took the script from when it last ran it.
WebcrackOrigin LastWebcrackOrigin();

// Makes the next load of the script compile its text and record its
// bytecode together with that of every function of it that runs until
// FinishWebcrackBytecode, which gives the whole (the empty text when
// nothing was recorded or the engine failed). Call it in the global that
// loaded the script, while the global lives.
void RecordWebcrackBytecode();
std::string FinishWebcrackBytecode(JSContext* cx);

}  // namespace bramble

#endif  // BRAMBLE_HOST_DECODER_NATIVES_H_
