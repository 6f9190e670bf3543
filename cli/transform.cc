/*
 * Maps transform names to the Transform enum and back, and runs one transform on UTF-8 text. The
 * text is converted into the program's own bytes, handed to the formatter, minifier, packer,
 * unpacker or unminifier, and the result and any note are converted back to UTF-8. Stray non-UTF-8
 * bytes cross both ways as private-use characters, so they come back out unchanged.
 */
#include "cli/transform.h"

#include <array>
#include <utility>

#include "host/script_host.h"
#include "scripts/run_formatter.h"
#include "scripts/run_packer.h"
#include "scripts/run_unminify.h"
#include "scripts/run_unpacker.h"
#include "text/conversions.h"

namespace bramble {
namespace {

// One table serves both lookups, so a name and its enum value are added together here.
constexpr std::array<std::pair<std::string_view, Transform>, 5> kNames = {{
    {"format", Transform::kFormat},
    {"minify", Transform::kMinify},
    {"pack", Transform::kPack},
    {"unpack", Transform::kUnpack},
    {"unminify", Transform::kUnminify},
}};

// Runs on the program's own bytes.
std::string RunOnBytes(Transform transform, std::string_view text,
                       ScriptError& error, std::string& note) {
  switch (transform) {
    case Transform::kFormat:
      return RunFormatter(text, false, &error);
    case Transform::kMinify:
      return RunMinifier(text, &error);
    case Transform::kPack: {
      // Packing is the only transform here that builds its own script host; it is initialised and
      // destroyed around this single call.
      ScriptHost host;
      host.Init();
      std::string result = RunPacker(host, PackerEntry::kPack, text, &error);
      host.Destroy();
      return result;
    }
    case Transform::kUnpack: {
      Unpacked result = RunUnpacker(text);
      error = result.error;
      note = UnpackReport(result);
      return std::move(result.text);
    }
    case Transform::kUnminify: {
      Unminified result = RunUnminify(text);
      error = result.error;
      // The unminify report is only produced when the run succeeded, whereas unpack always writes
      // its report.
      if (error.Number == "0") note = UnminifyReport(result);
      return std::move(result.text);
    }
  }
  return {};
}

}  // namespace

std::optional<Transform> TransformNamed(std::string_view name) {
  for (const auto& [known, transform] : kNames) {
    if (known == name) return transform;
  }
  return std::nullopt;
}

std::string_view TransformName(Transform transform) {
  for (const auto& [name, known] : kNames) {
    if (known == transform) return name;
  }
  // A value missing from kNames gives the empty name.
  return {};
}

std::string RunTransform(Transform transform, std::string_view utf8,
                         ScriptError& error, std::string* note) {
  std::string note_text;
  // The terminal's bytes that are not UTF-8 cross as private-use characters.
  const std::string result = RunOnBytes(
      transform, Utf8ToText(utf8, StrayBytes::kAsPrivateUse), error, note_text);
  // On failure the result is dropped and `note` is left untouched; the error record carries the
  // reason.
  if (error.Number != "0") return {};
  if (note != nullptr) {
    *note = TextToUtf8(note_text, StrayBytes::kAsPrivateUse);
  }
  return TextToUtf8(result, StrayBytes::kAsPrivateUse);
}

}  // namespace bramble
