/*
 * Formats or minifies a text in a new script host that is made for each call, runs with
 * library-work limits, and is destroyed before the call returns.
 */
#include "scripts/run_formatter.h"

#include "host/script_host.h"
#include "scripts/script_texts.h"

namespace bramble {

std::string RunFormatter(std::string_view text, bool minify,
                         ScriptError* error) {
  ScriptHost host;
  host.Init();
  host.SetLibraryWork(true);
  host.ExecuteStatement(FormatterLibrary());
  std::string result;
  // If loading the library failed, the result stays empty and `error` gets the load's record.
  if (host.GetError().Number == "0") {
    result = host.Run(minify ? "ysjs" : "js_beautify", text);
  }
  if (error != nullptr) *error = host.GetError();
  host.Destroy();
  return result;
}

std::string RunMinifier(std::string_view text, ScriptError* error) {
  std::string result = RunFormatter(text, true, error);
  // Only one leading newline is removed from the minifier's output.
  if (!result.empty() && result.front() == '\n') result.erase(0, 1);
  return result;
}

}  // namespace bramble
