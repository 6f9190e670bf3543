// The output box as the program's log.
#ifndef BRAMBLE_COMMANDS_OUTPUT_LOG_H_
#define BRAMBLE_COMMANDS_OUTPUT_LOG_H_

#include <string_view>

namespace bramble {

class Workbench;

// Appends "==> ", the text and a line break at the end of the output box,
// whatever the user selected or typed there; the caret ends after it.
void AppendOutput(Workbench& window, std::string_view text);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_OUTPUT_LOG_H_
