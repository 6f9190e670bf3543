// The decoder with webcrack from the bytecode the build made
// (WebcrackBytecode) and from webcrack's text: the same results for each
// command's kind of input, made at test time by the pinned obfuscators,
// esbuild and webpack; bytecode the engine refuses falls back to the text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_host.h"
#include "scripts/decoder_host.h"
#include "scripts/script_texts.h"
#include "tests/cli/run_program.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

const std::string kSourceDir = BRAMBLE_SOURCE_DIR;

constexpr std::string_view kCode =
    "var shelf = {title: 'Corner shop', items: ['tea', 'bread', 'soap']};\n"
    "function label(i) {\n"
    "  var item = shelf.items[i % shelf.items.length];\n"
    "  return shelf.title + ': ' + item.toUpperCase();\n"
    "}\n"
    "class Till {\n"
    "  constructor() { this.total = 0; }\n"
    "  async add(price) { this.total += price; return this.total; }\n"
    "}\n"
    "console.log(label(4), new Till());\n";

std::string Made(const std::vector<std::string>& args, std::string_view input) {
  const ProgramOutcome made = RunProgram(BRAMBLE_NODE, args, input);
  EXPECT_EQ(made.status, 0) << args[0] << ": " << made.err;
  return TextFromUtf8(made.out);  // Node writes UTF-8
}

struct DecoderRun {
  std::string entry;
  std::string input;
};

std::vector<DecoderRun> Runs() {
  const std::string helpers = kSourceDir + "/tests/scripts/";
  return {
      {"unpackText", Made({helpers + "obfuscate.js",
                           R"({"optionsPreset": "default", "seed": 3})"},
                          kCode)},
      {"unpackText",
       Made({helpers + "samples/jsjiami_shapes.js", "v6", "3"}, kCode)},
      {"unminifyText", Made({kSourceDir + "/node_modules/esbuild/bin/esbuild",
                             "--minify", "--log-level=warning"},
                            kCode)},
      {"unbundleText", Made({helpers + "bundle.js", "browserify"}, "")},
  };
}

// Each run's output in a new decoder host given `bytecode` (see
// UseWebcrackBytecode), then the text of one of webcrack's functions.
std::vector<std::string> Outputs(const std::vector<DecoderRun>& runs,
                                 std::optional<std::string_view> bytecode,
                                 WebcrackOrigin expected_origin,
                                 const std::string& label) {
  UseWebcrackBytecode(bytecode);
  ReleaseDecoderHost();
  std::vector<std::string> outputs;
  for (const DecoderRun& run : runs) {
    ScriptError error;
    outputs.push_back(
        RunDecoder(run.entry, run.input, &error, run.entry == "unminifyText"));
    EXPECT_EQ(error.Number, "0")
        << label << " " << run.entry << ": " << error.Description;
    EXPECT_NE(outputs.back(), run.input) << label << " " << run.entry;
  }
  EXPECT_EQ(ScriptHost::LastWebcrackOrigin(), expected_origin) << label;
  outputs.push_back(DecoderValue("String(WC.undoObfuscation)"));
  UseWebcrackBytecode(std::nullopt);
  ReleaseDecoderHost();
  return outputs;
}

TEST(WebcrackBytecodeTest, BuiltInBytecodeGivesWhatTheTextGives) {
  const std::vector<DecoderRun> runs = Runs();
  ASSERT_GT(WebcrackBytecode().size(), WebcrackScript().size() / 4);
  const std::vector<std::string> from_text =
      Outputs(runs, "", WebcrackOrigin::kSource, "text");
  ASSERT_EQ(from_text.back().rfind("async function undoObfuscation(", 0), 0u)
      << from_text.back();
  EXPECT_EQ(Outputs(runs, std::nullopt, WebcrackOrigin::kBytecode, "built-in"),
            from_text);
  // Cut short, as a damaged file would be: the text again.
  EXPECT_EQ(Outputs(runs, WebcrackBytecode().substr(0, 4096),
                    WebcrackOrigin::kSource, "cut short"),
            from_text);
}

}  // namespace
}  // namespace bramble
