// What a command works on: the controls of one window, the output log, the
// global script host and the window's own command state. The window
// provides it; commands know nothing else of the window.
#ifndef BRAMBLE_COMMANDS_WORKBENCH_H_
#define BRAMBLE_COMMANDS_WORKBENCH_H_

#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QLineEdit;
class ScintillaEditBase;

namespace bramble {

class ScriptHost;
class Workbench;

// The source map of the latest load, with what names the script it came
// with (原始文件 reads it).
struct LoadedSourceMap {
  bool present = false;
  std::string bytes;        // the map's text, UTF-8
  std::string script_name;  // the script's URL or path (see MapLink)
  int64_t script_lines = 0;
};

// A window's side of its loads, touched on the window thread only; the
// workers keep it alive through shared pointers.
struct LoadState {
  Workbench* bench = nullptr;  // null once the window is gone
  uint64_t latest = 0;         // the number of the most recent load
  LoadedSourceMap source_map;  // emptied by each script that loads
};

// What the commands keep from one click to the next, per window.
struct CommandState {
  CommandState() = default;
  CommandState(const CommandState&) = delete;
  CommandState& operator=(const CommandState&) = delete;
  // The window is going: its loads' results are dropped and the loads
  // cancelled (defined with the load commands).
  ~CommandState();

  // Where the next search begins: a 0-based byte position in the editor's
  // (UTF-8) text, 0 at start.
  int32_t find_position = 0;
  // The window's loads, from its first load on.
  std::shared_ptr<LoadState> loads;
};

class Workbench {
 public:
  virtual ScintillaEditBase& editor() const = 0;
  virtual QLineEdit& address_box() const = 0;
  virtual QCheckBox& utf8_box() const = 0;
  virtual QLineEdit& find_box() const = 0;
  virtual QLineEdit& expression_box() const = 0;
  // The output log (see output_log.h): a Scintilla control holding UTF-8.
  virtual ScintillaEditBase& output_box() const = 0;
  // The global script host, which the run commands and pack use.
  virtual ScriptHost& host() const = 0;
  virtual CommandState& command_state() = 0;

 protected:
  ~Workbench() = default;
};

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_WORKBENCH_H_
