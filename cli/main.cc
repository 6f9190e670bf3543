// bramble: the workbench's transforms from a terminal (`bramble --help`).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/sources_command.h"
#include "cli/transform.h"
#include "cli/unbundle_command.h"
#include "cli/whole_file.h"
#include "host/script_error.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

void Complain(std::string_view message) {
  WriteWhole(stderr, "bramble: " + std::string(message) + "\n");
}

// A description on one line: its line breaks written as escapes.
std::string OnOneLine(std::string_view text) {
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line;
}

// The error record as the user reads it, in UTF-8. The decoder's errors
// have no place in the input: the code that failed was one it unwrapped.
std::string DescribeScriptError(Transform transform, const ScriptError& e) {
  std::string message =
      std::string(TransformName(transform)) + ": script error";
  if (transform != Transform::kUnpack &&
      !(transform == Transform::kUnminify && e.Line == "0")) {
    message += " at line " + e.Line + ", column " + e.Column;
  }
  message += ": " + OnOneLine(BytesToEditorUtf8(e.Description));
  if (!e.Text.empty() && transform != Transform::kUnpack) {
    message += "\n    " + BytesToEditorUtf8(e.Text);
  }
  return message;
}

int Run(const CommandLine& line) {
  std::string input, error;
  if (!ReadWhole(line.file, input, error)) {
    Complain(error);
    return kExitInputOutputError;
  }
  if (const size_t zero = input.find('\0'); zero != std::string::npos) {
    Complain((line.file.empty() ? std::string("standard input") : line.file) +
             ": holds a zero byte at offset " + std::to_string(zero) +
             "; a script text cannot");
    return kExitInputOutputError;
  }
  ScriptError script_error;
  std::string note;
  const std::string output =
      RunTransform(line.transform, input, script_error, &note);
  if (script_error.Number != "0") {
    Complain(DescribeScriptError(line.transform, script_error));
    return kExitScriptError;
  }
  if (!note.empty()) {
    Complain(std::string(TransformName(line.transform)) + ": " + note);
  }
  if (!WriteWhole(stdout, output)) {
    Complain("could not write standard output");
    return kExitInputOutputError;
  }
  return kExitSuccess;
}

// Ends the process once its output is out. After a big transform the
// engine's heap holds hundreds of MB of cells that a teardown would sweep
// one by one, a tenth of a second for nothing: the process's memory goes
// with it. A sanitized build tears down as usual, so that its leak check
// sees everything.
[[noreturn]] void Leave(int status) {
#ifdef BRAMBLE_SANITIZED
  std::exit(status);
#else
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}

}  // namespace
}  // namespace bramble

int main(int argc, char** argv) {
  using namespace bramble;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                           argv + argc);
  const CommandLine line = ParseCommandLine(args);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      return WriteWhole(stdout, HelpText()) ? kExitSuccess
                                            : kExitInputOutputError;
    case CommandLine::Action::kVersion:
      return WriteWhole(stdout, VersionText()) ? kExitSuccess
                                               : kExitInputOutputError;
    case CommandLine::Action::kUsageError:
      Complain(line.error + "\nTry 'bramble --help'.");
      return kExitUsageError;
    case CommandLine::Action::kRun:
      Leave(Run(line));
    case CommandLine::Action::kUnbundle:
      Leave(RunUnbundle(line));
    case CommandLine::Action::kSources:
      Leave(RunSources(line));
  }
  return kExitUsageError;
}
