// bramble sources: the original files behind a script, written from its
// source map into a folder.
#ifndef BRAMBLE_CLI_SOURCES_COMMAND_H_
#define BRAMBLE_CLI_SOURCES_COMMAND_H_

#include <span>
#include <string_view>

#include "cli/command_line.h"

namespace bramble {

// Reads the arguments after "sources": FILE_OR_URL and -o DIR.
CommandLine ParseSourcesCommand(std::span<const std::string_view> args);

// Loads the script as the window's 读取 does, reads the map it names and
// writes each original file the map holds under the folder, at the path
// the map names it by (cleaned to stay inside). Writes the relative paths
// written to standard output, one a line; returns the exit status.
int RunSources(const CommandLine& line);

}  // namespace bramble

#endif  // BRAMBLE_CLI_SOURCES_COMMAND_H_
