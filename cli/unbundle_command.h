// `bramble unbundle FILE -o DIR`: a bundle's modules, one file each, under
// an output folder.
#ifndef BRAMBLE_CLI_UNBUNDLE_COMMAND_H_
#define BRAMBLE_CLI_UNBUNDLE_COMMAND_H_

#include <span>
#include <string_view>

#include "cli/command_line.h"

namespace bramble {

// Reads the arguments after "unbundle": FILE (or "-" for standard input)
// and -o DIR (--output DIR), in any order; --help as everywhere.
CommandLine ParseUnbundleLine(std::span<const std::string_view> args);

// Splits the input into its modules and writes each under the output
// folder: as the bundle names it, else as its id with ".js" (the entry
// webpack 5 keeps in its runtime as index.js). Standard output lists the
// files written, one a line; standard error the report line and each file
// refused. Gives the exit status.
int RunUnbundle(const CommandLine& line);

}  // namespace bramble

#endif  // BRAMBLE_CLI_UNBUNDLE_COMMAND_H_
