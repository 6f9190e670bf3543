/*
 * Implements the "sources" command: it parses the command's arguments into a CommandLine, then
 * loads the named script, fetches the source map the script links to, and writes every original
 * file whose text the map embeds under the output folder. Data flows from ReadSource to
 * ReadSourceMap, then ReadSourceMapText, then WriteFilesUnder. Text is converted between the
 * program's bytes and UTF-8 wherever it meets the terminal. Each message goes to standard error
 * with the "bramble: sources: " prefix, and each outcome maps to one exit status.
 */
#include "cli/sources_command.h"

#include <filesystem>
#include <string>
#include <vector>

#include "cli/files_under.h"
#include "cli/whole_file.h"
#include "loading/source_loader.h"
#include "scripts/source_map_reader.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;
using Problem = SourceMapReading::Problem;

void Complain(std::string_view message) {
  WriteWhole(stderr, "bramble: sources: " + std::string(message) + "\n");
}

// Prefixes the error with "sources: " so a usage message names the command it came from.
CommandLine UsageError(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = "sources: " + std::move(error);
  return line;
}

// Why the map cannot be used, in UTF-8.
std::string ProblemText(const SourceMapReading& reading, int64_t lines) {
  const std::string detail = BytesToEditorUtf8(reading.detail);
  switch (reading.problem) {
    case Problem::kNone:
      break;
    case Problem::kNotJson:
      return "the source map is not valid JSON: " + detail;
    case Problem::kNotAMap:
      return "the source map is not valid: " + detail;
    case Problem::kOtherFile:
      return "the source map belongs to another script: its file is " + detail;
    case Problem::kPastScript:
      return "the source map belongs to another script: it maps line " +
             std::to_string(reading.mapped_line) + ", the script has " +
             std::to_string(lines);
    case Problem::kEngine:
      return "the source map could not be read: " + detail;
  }
  // Reached for kNone or a value outside the enum and gives the empty text; RunSources only calls
  // this once the problem is not kNone.
  return {};
}

}  // namespace

CommandLine ParseSourcesCommand(std::span<const std::string_view> args) {
  CommandLine line;
  line.action = CommandLine::Action::kSources;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  bool has_output = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An argument shorter than two characters, "-" included, is an operand, and so is everything
    // after "--".
    if (options_ended || arg.size() < 2 || arg.front() != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      line.action = CommandLine::Action::kHelp;
      return line;
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 == args.size()) return UsageError("-o needs a folder");
      line.output_dir = args[++i];
      has_output = true;
    } else if (arg.starts_with("--output=")) {
      // Nine is the length of "--output=", so "--output=out" gives "out"; a bare "--output=" gives
      // the empty folder, which is refused below.
      line.output_dir = arg.substr(9);
      has_output = true;
    } else if (arg.starts_with("-o")) {
      // Handles the joined form: "-oout" gives "out". The bare "-o" was already matched above, so
      // this only sees longer arguments.
      line.output_dir = arg.substr(2);
      has_output = true;
    } else {
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
  }
  if (operands.size() != 1) {
    return UsageError("give one FILE_OR_URL, the script whose map to read");
  }
  // has_output alone is not enough, because "-o ''" or "--output=" set an empty folder.
  if (!has_output || line.output_dir.empty()) {
    return UsageError("give the folder to write to with -o DIR");
  }
  line.file = operands[0];
  return line;
}

int RunSources(const CommandLine& line) {
  // The loader takes addresses as the program's texts.
  const std::string address = EditorUtf8ToBytes(line.file);
  const LoadedSource script = ReadSource(address, false, fs::current_path());
  // A script that cannot be loaded is an input/output failure; its reason comes in program bytes
  // and is converted for the terminal.
  if (!script.ok) {
    Complain(BytesToEditorUtf8(script.reason));
    return kExitInputOutputError;
  }
  // A script that loads but links no map is a script error, not an input/output one.
  if (script.map.kind == MapLink::Kind::kNone) {
    Complain(line.file + " names no source map");
    return kExitScriptError;
  }
  const LoadedMap map = ReadSourceMap(script.map);
  if (!map.ok) {
    Complain("the source map could not be read: " +
             BytesToEditorUtf8(map.reason));
    return kExitInputOutputError;
  }
  const int64_t lines = LineCount(script.text);
  const SourceMapReading reading =
      ReadSourceMapText(map.bytes, script.map.script, lines);
  if (reading.problem != Problem::kNone) {
    Complain(ProblemText(reading, lines));
    return kExitScriptError;
  }
  std::vector<NamedFile> files;
  for (const OriginalSource& source : reading.sources) {
    // Sources without embedded text are not written; Missing() names them afterwards.
    if (source.content) {
      files.push_back(
          {BytesToEditorUtf8(source.name), BytesToEditorUtf8(*source.content)});
    }
  }
  std::string error;
  const WrittenFiles written =
      WriteFilesUnder(fs::path(line.output_dir), files, &error);
  std::string listing;
  for (const std::string& path : written.written) listing += path + "\n";
  // The list of written paths goes out before refusals and missing names are reported. If standard
  // output fails, the command returns at once and those reports are skipped.
  if (!WriteWhole(stdout, listing)) {
    Complain("could not write standard output");
    return kExitInputOutputError;
  }
  for (const std::string& refusal : written.refused) Complain(refusal);
  const std::vector<std::string> missing = reading.Missing();
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) {
      names += (names.empty() ? "" : ", ") + BytesToEditorUtf8(name);
    }
    Complain("the source map holds no text for " +
             std::to_string(missing.size()) + " file(s): " + names);
  }
  // A write error outranks refusals, and both outrank an empty result.
  if (!error.empty()) {
    Complain(error);
    return kExitInputOutputError;
  }
  if (!written.refused.empty()) return kExitInputOutputError;
  // Nothing written because the map embedded no text at all is a script error, even though no step
  // failed.
  return files.empty() ? kExitScriptError : kExitSuccess;
}

}  // namespace bramble
