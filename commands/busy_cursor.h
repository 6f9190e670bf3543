// The wait cursor over the program's windows while a command keeps the
// window thread busy with a big text.
#ifndef BRAMBLE_COMMANDS_BUSY_CURSOR_H_
#define BRAMBLE_COMMANDS_BUSY_CURSOR_H_

#include <cstddef>

namespace bramble {

class BusyCursor {
 public:
  // Texts from this size on take the window long enough to show the wait.
  static constexpr size_t kBusyBytes = size_t{64} << 10;

  // Shows the wait cursor when `text_bytes` is at least kBusyBytes, until
  // the object goes.
  explicit BusyCursor(size_t text_bytes);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_;
};

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_BUSY_CURSOR_H_
