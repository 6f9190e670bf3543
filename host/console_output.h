// What scripts wrote with `console.log` and its kin, as the run commands
// take it from the host.
#ifndef BRAMBLE_HOST_CONSOLE_OUTPUT_H_
#define BRAMBLE_HOST_CONSOLE_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bramble {

// Lines that `console` keeps from the start of a bound (a run command); the
// calls after them are only counted.
inline constexpr size_t kConsoleLineLimit = 1000;

struct ConsoleOutput {
  std::vector<std::string> lines;  // texts, oldest first, one per call
  uint64_t dropped = 0;            // calls beyond the bound, not kept
};

}  // namespace bramble

#endif  // BRAMBLE_HOST_CONSOLE_OUTPUT_H_
