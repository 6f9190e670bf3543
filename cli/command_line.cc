/*
 * Turns the arguments that follow the program's name into a CommandLine: the action, the
 * transform, the input file, or a one-line usage error. When "unbundle" or "sources" is the very
 * first argument, the rest goes to that command's own parser. Any other line is read in one pass:
 * option arguments are checked as they come, and the remaining operands are collected, the first
 * naming the transform and an optional second naming the file. The help and version texts are
 * views of constants that live as long as the program.
 */
#include "cli/command_line.h"

#include <vector>

#include "cli/sources_command.h"
#include "cli/unbundle_command.h"
#include "version.h"

namespace bramble {
namespace {

// A raw string, so the quotes, backslashes and "\n" in the text need no escapes; HelpText returns
// it byte for byte, including the final line feed before the closing delimiter.
constexpr std::string_view kHelp =
    R"(Usage: bramble COMMAND [FILE]
       bramble unbundle FILE -o DIR
       bramble sources FILE_OR_URL -o DIR
       bramble --help | --version

Runs one of the workbench's transforms on JavaScript source, with the same
script code as its window. Reads FILE whole, or standard input when FILE is
absent or "-", up to 1 GiB, and writes the result to standard output.

Commands:
  format  lay the code out with js-beautify: 4-space indentation, braces on
          the line of their statement, the input's empty lines kept, line
          feeds as line ends
  minify  minify the code (JSMin): comments and blanks go, a line break stays
          only where it may end a statement
  pack    pack the code into the eval(function(p,a,c,k,e,d){...}) form; the
          code needs at least one word
  unpack  unpack code of that form: the code (without a leading "eval") is
          evaluated and its value written out. Code of any other form is run
          too; it runs in a bare script engine with standard ECMAScript only,
          without access to files, the network or processes
  unbundle
          split a webpack (4 or 5, chunk files too) or browserify bundle
          into its modules and write each as a file under DIR (the window's
          拆包, Ctrl+Shift+B): named as the bundle names it (path ids,
          browserify's dependency maps), else as its id with ".js"; the entry
          that webpack 5 keeps in its runtime is index.js. Folders are made
          as needed; a path's scheme, leading '/', drive letter and '../'
          are dropped, a name met twice gets "~2", and a file whose path
          would still leave DIR (through a symbolic link, say) is refused.
          Standard output lists the files written; standard error gets the
          report line (e.g. "拆包：webpack 5，12 个模块") and each file
          refused. A text that is no bundle writes nothing and exits with 1
  sources FILE_OR_URL -o DIR
          write the original files of the source map that the script names
          (a last line "//# sourceMappingURL=..." or "//@ ...", or for a URL
          a SourceMap or X-SourceMap header; a relative map is taken beside
          the file or against the URL) under DIR, at the paths the map names
          them by, made relative and kept inside DIR; list the paths written
          on standard output. Files the map holds no text for, and paths
          refused, are named on standard error. Exit status 1 when there is
          no map or it cannot be used (not JSON, or the map of another
          script), 3 when the script, the map or a file cannot be read or
          written
  unminify
          make code readable, whatever made it: true for !0, undefined for
          void 0, one statement per line, if/else for && and ?: used as
          statements, comparisons the natural way round, plain numbers and
          strings, classes, spread and async functions for the helpers of
          Babel, TypeScript and esbuild where that means the same; then laid
          out as by format. What the code computes does not change

Options:
  -h, --help  show this help and exit
  --version   show the version and exit
  -o DIR, --output=DIR
              (sources, unbundle) the folder to write the files to, made
              when missing
  --          end of options: the next argument is FILE even if it starts
              with "-"

Encoding: input and output are UTF-8 bytes, taken and written as they are.
Nothing is added to the output, not even a final line feed. The input cannot
hold a zero byte. A byte that is not part of valid UTF-8 passes through
unchanged.

Errors: when the script fails, nothing is written to standard output and
standard error gets the error's line (counted from 1), column (counted from
0) and description, with the offending line when the engine gives it (line
breaks in the description are shown as \n and \r). For unpack the place is
in the input (on its first line, counted after a leading "eval"), and so it
is for a syntax error of unminify's input; for the other errors of the
commands it is in the transform's own script. format, minify, pack and
unminify are stopped only when they grow the process by more than half of
the machine's memory or run longer than 10 minutes (what unminify runs to
know a transpiler's helper has a sandbox stopped after 2 seconds); unpack,
which runs the decoders it finds in a sandbox of their own (each stopped
after 2 seconds), is stopped when it runs longer than 60 seconds or grows
the process by more than 768 MB. A stop is reported as such an error.

Exit status:
  0  the result was written
  1  the script failed (unbundle: or the input is no bundle)
  2  the command line is wrong
  3  the input could not be read or holds a zero byte, or the output could
     not be written (unbundle: or a file was refused)
)";

// Only action and error are set; transform and file keep their defaults, so a caller must look at
// action before reading them.
CommandLine UsageError(std::string error) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.error = std::move(error);
  return line;
}

}  // namespace

// The two commands that take -o are recognised only in first place, before any option is scanned:
// "bramble --help unbundle" is read by the general loop below and prints the help.
CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  if (!args.empty() && args[0] == "unbundle") {
    return ParseUnbundleLine(args.subspan(1));
  }
  if (!args.empty() && args[0] == "sources") {
    return ParseSourcesCommand(args.subspan(1));
  }
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (std::string_view arg : args) {
    // A lone "-" is not an option, so it reaches the operands and later means standard input;
    // after "--" every argument is an operand, even "-x.js".
    if (!options_ended && arg.size() > 1 && arg.front() == '-') {
      // Help and version return at once, so the arguments after them are never checked: "bramble
      // --help --bogus" prints the help, while "bramble --bogus --help" is a usage error because
      // the unknown option comes first.
      if (arg == "-h" || arg == "--help") {
        CommandLine line;
        line.action = CommandLine::Action::kHelp;
        return line;
      }
      if (arg == "--version") {
        CommandLine line;
        line.action = CommandLine::Action::kVersion;
        return line;
      }
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      // This includes "-o", which only the unbundle and sources parsers accept.
      return UsageError("unknown option '" + std::string(arg) + "'");
    }
    operands.push_back(arg);
  }
  if (operands.empty()) return UsageError("no command given");
  // The first operand must name a transform; an option may come before it, since options are taken
  // wherever they stand until "--".
  const std::optional<Transform> transform = TransformNamed(operands[0]);
  if (!transform) {
    return UsageError(
        "unknown command '" + std::string(operands[0]) +
        "' (format, minify, pack, unpack, unminify, unbundle or sources)");
  }
  // For example, "format a.js b.js" gives three operands and is refused.
  if (operands.size() > 2) {
    return UsageError("too many arguments: one FILE at most");
  }
  CommandLine line;
  line.action = CommandLine::Action::kRun;
  line.transform = *transform;
  // A missing FILE and "-" both leave file empty, which stands for standard input; "format -- -"
  // ends the options and still reads standard input.
  if (operands.size() == 2 && operands[1] != "-") line.file = operands[1];
  return line;
}

std::string_view HelpText() { return kHelp; }

// BRAMBLE_VERSION must expand to a string literal so that the three pieces join at compile time;
// the result ends with a line feed.
std::string_view VersionText() { return "bramble " BRAMBLE_VERSION "\n"; }

}  // namespace bramble
