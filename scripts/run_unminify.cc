#include "scripts/run_unminify.h"

#include "scripts/decoder_host.h"
#include "scripts/run_formatter.h"
#include "text/gb18030.h"

namespace bramble {

Unminified RunUnminify(std::string_view text) {
  Unminified result;
  // webcrack's passes and ours always end, and what they hold grows with
  // the text; the code they run to know a helper has the sandbox's limits.
  const std::string readable =
      RunDecoder("unminifyText", text, &result.error, true);
  if (result.error.Number != "0") {
    // A syntax error of the text: its place is in the text, not in the
    // script that found it.
    // Any other error has no place in the text: none is given.
    const std::string line = DecoderValue("unminifyLine");
    const bool in_text = !line.empty() && line != "0";
    result.error.Line = in_text ? line : "0";
    result.error.Column = in_text ? DecoderValue("unminifyColumn") : "0";
    result.error.Text.clear();
    return result;
  }
  result.summary = DecoderValue("unminifyReport");
  result.text = RunFormatter(readable, false, &result.error);
  if (result.error.Number != "0") result.text.clear();
  return result;
}

std::string UnminifyReport(const Unminified& unminified) {
  return TextFromUtf8("还原：") + unminified.summary;
}

}  // namespace bramble
