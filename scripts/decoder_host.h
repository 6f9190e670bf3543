// The decoder's own script host: created on first use, kept for the rest of
// the run (the deobfuscator it loads stays compiled), apart from every host
// that runs the user's code.
#ifndef BRAMBLE_SCRIPTS_DECODER_HOST_H_
#define BRAMBLE_SCRIPTS_DECODER_HOST_H_

#include <optional>
#include <string>
#include <string_view>

#include "host/script_error.h"

namespace bramble {

// Calls the decoder script's async function `entry` (for example
// "deobfuscate" or "unpackText") on `text` and waits for its result. Texts
// are the program's byte strings. Gives the empty text when it fails;
// `error`, when given, receives the error record of the call. After a run
// that was stopped, the next call starts with a new host. With
// `library_work` the call has the limits of the script library's work on
// the user's text (RunLimits::ForLibraryWork) instead of the decoder's:
// work that grows with the text and always ends, whatever the text, on a
// syntax tree of it (RunLimits::big_tree).
std::string RunDecoder(std::string_view entry, std::string_view text,
                       ScriptError* error = nullptr, bool library_work = false);

// The value of `expression` in the decoder's host after the last call
// (the empty text when there is no host or it fails).
std::string DecoderValue(std::string_view expression);

// For tests: the decoder's next host loads webcrack from `bytecode` in
// place of the built-in WebcrackBytecode (kept by the caller; with the
// empty text, from the script's text), or from the built-in one again
// without a value.
void UseWebcrackBytecode(std::optional<std::string_view> bytecode);

// Releases the decoder's host, if there is one; the next call makes a new
// one. Safe to call at exit.
void ReleaseDecoderHost();

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_DECODER_HOST_H_
