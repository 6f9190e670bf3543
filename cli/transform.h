// The transforms of the workbench's format, compress, unpack, pack and 还原
// commands, on UTF-8 input and output.
#ifndef BRAMBLE_CLI_TRANSFORM_H_
#define BRAMBLE_CLI_TRANSFORM_H_

#include <optional>
#include <string>
#include <string_view>

#include "host/script_error.h"

namespace bramble {

enum class Transform { kFormat, kMinify, kPack, kUnpack, kUnminify };

// The transform named `name` ("format", "minify", "pack", "unpack" or
// "unminify").
std::optional<Transform> TransformNamed(std::string_view name);
std::string_view TransformName(Transform transform);

// Runs `transform` on `utf8` in a script host of its own and gives the
// result as UTF-8, converting at both ends with the editor's conversions:
// bytes that are not valid UTF-8 stay raw bytes of the program's text.
// A minified result loses its leading line feed, as in the window. On a
// script failure gives the empty text; `error` receives the host's error
// record either way ("0" as Number on success). `note`, when given,
// receives what the user should read besides the result (for unpack, what
// was decoded or that nothing was), in UTF-8.
std::string RunTransform(Transform transform, std::string_view utf8,
                         ScriptError& error, std::string* note = nullptr);

}  // namespace bramble

#endif  // BRAMBLE_CLI_TRANSFORM_H_
