#include "cli/unbundle_command.h"

#include <string>
#include <vector>

#include "cli/files_under.h"
#include "cli/whole_file.h"
#include "scripts/run_unbundler.h"
#include "text/conversions.h"

namespace bramble {
namespace {

// The message is used as given, so callers put "unbundle: " in front themselves where they want
// it.
CommandLine UsageError(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error);
  return line;
}

void Complain(std::string_view message) {
  WriteWhole(stderr, "bramble: unbundle: " + std::string(message) + "\n");
}

// The program's text as the terminal's UTF-8.
std::string Utf8(std::string_view text) {
  return TextToUtf8(text, StrayBytes::kAsPrivateUse);
}

// The name a module's file gets when the bundle names none.
std::string FileName(const BundleModule& module) {
  // For example, id "main" gives "main.js", id "main.js" stays as it is, and an empty id with no
  // path gives "index.js".
  if (!module.path.empty()) return module.path;
  if (module.id.empty()) return "index.js";
  return module.id.ends_with(".js") ? module.id : module.id + ".js";
}

}  // namespace

CommandLine ParseUnbundleLine(std::span<const std::string_view> args) {
  CommandLine line;
  line.action = CommandLine::Action::kUnbundle;
  bool have_file = false, options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only arguments of two or more characters starting with '-' are options, so a lone "-" falls
    // through as the file operand.
    if (!options_ended && arg.size() > 1 && arg.front() == '-') {
      if (arg == "-h" || arg == "--help") {
        line.action = CommandLine::Action::kHelp;
        return line;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (arg == "-o" || arg == "--output") {
        if (i + 1 == args.size()) {
          return UsageError("unbundle: " + std::string(arg) +
                            " needs a folder");
        }
        line.output_dir = args[++i];
        continue;
      }
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
    // A second operand is refused even when it is "-".
    if (have_file) return UsageError("too many arguments: one FILE at most");
    have_file = true;
    // "-" leaves `file` empty, which ReadWhole reads as standard input.
    if (arg != "-") line.file = arg;
  }
  if (line.output_dir.empty()) {
    return UsageError("unbundle: no output folder given (-o DIR)");
  }
  return line;
}

int RunUnbundle(const CommandLine& line) {
  std::string input, error;
  if (!ReadWhole(line.file, input, error)) {
    Complain(error);
    return kExitInputOutputError;
  }
  // The input is refused at the first zero byte, with its offset, before any conversion or script
  // run.
  if (const size_t zero = input.find('\0'); zero != std::string::npos) {
    Complain("the input holds a zero byte at offset " + std::to_string(zero) +
             "; a script text cannot");
    return kExitInputOutputError;
  }
  const Unbundled result =
      RunUnbundler(Utf8ToText(input, StrayBytes::kAsPrivateUse), true);
  if (result.error.Number != "0") {
    Complain("script error: " + Utf8(result.error.Description));
    return kExitScriptError;
  }
  // The report line goes to standard error whenever the script succeeds, before the check for an
  // empty result.
  Complain(Utf8(UnbundleReport(result)));
  // A bundle with no modules is a script error, and nothing is written.
  if (result.modules.empty()) return kExitScriptError;
  std::vector<NamedFile> files;
  files.reserve(result.modules.size());
  for (const BundleModule& module : result.modules) {
    std::string code = Utf8(module.code);
    // Every written file ends with a line feed; code that already ends with one gets no second
    // one.
    if (!code.ends_with('\n')) code += '\n';
    files.push_back({Utf8(FileName(module)), std::move(code)});
  }
  const WrittenFiles written = WriteFilesUnder(line.output_dir, files, &error);
  std::string list;
  for (const std::string& path : written.written) list += path + "\n";
  // A failed listing does not stop the refusals and the write error from being reported; the
  // status is decided only after all of them.
  const bool listed = WriteWhole(stdout, list);
  for (const std::string& refused : written.refused) {
    Complain("refused " + refused);
  }
  if (!error.empty()) Complain(error);
  if (!error.empty() || !written.refused.empty() || !listed) {
    return kExitInputOutputError;
  }
  return kExitSuccess;
}

}  // namespace bramble
