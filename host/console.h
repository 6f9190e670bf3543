// The `console` object of the namespace that runs the user's code: log,
// info, warn, error and debug each write one line of their arguments,
// separated by blanks, into a bounded buffer that the run commands empty.
// Private to host/.
#ifndef BRAMBLE_HOST_CONSOLE_H_
#define BRAMBLE_HOST_CONSOLE_H_

#include <jsapi.h>

#include <cstddef>
#include <cstdint>

#include "host/console_output.h"

namespace bramble {

class ConsoleBuffer {
 public:
  // Console output is a trace, often written in a loop: a line is cut after
  // this many characters, with a note of how many more there were, so that
  // the trace stays readable and the command's result stays in sight.
  static constexpr size_t kLineCharLimit = 10000;
  // Besides kConsoleLineLimit, the kept lines' total size is bounded: the
  // line that reaches it is the last one kept.
  static constexpr size_t kByteLimit = size_t{256} << 10;

  // Starts a new bound and forgets what nobody took.
  void StartBound();
  ConsoleOutput Take();

  // Whether another line would be kept; counts it as dropped otherwise.
  bool Admit();
  void Add(std::string line);

 private:
  ConsoleOutput pending_;
  size_t lines_ = 0;  // kept since the bound started
  size_t bytes_ = 0;
};

// Defines `console` on `global` (writable, configurable, not enumerable, as
// in a browser), writing into `buffer`, which must outlive the global's use.
bool DefineConsole(JSContext* cx, JS::HandleObject global,
                   ConsoleBuffer* buffer);

}  // namespace bramble

#endif  // BRAMBLE_HOST_CONSOLE_H_
