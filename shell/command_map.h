// The command map: every event a control raises runs exactly one command.
#ifndef BRAMBLE_SHELL_COMMAND_MAP_H_
#define BRAMBLE_SHELL_COMMAND_MAP_H_

#include <span>

namespace bramble {

class MainWindow;
class Workbench;
class CommandRouter;

enum class ControlEvent {
  kClicked,        // buttons and the check box
  kRightReleased,  // right mouse button released over a button
  kDoubleClicked,  // single-line boxes
  kEnterReleased,  // Enter released in a box, whatever the modifiers
  kTextChanged,    // single-line boxes
  kMenuChosen,     // the code editor's context menu item, or its key
};

using Command = void (*)(Workbench&);

struct Binding {
  const char* control;  // the control's form name
  ControlEvent event;
  Command command;
  // UTF-8: the button's tooltip, or the caption of a context menu item.
  const char* summary;
  // The key of a context menu item (QKeySequence's portable form), or null.
  const char* key = nullptr;
};

std::span<const Binding> CommandMap();

// Connects the events of the window's controls to their commands, gives
// each button a tooltip naming what its click and right release do and the
// code editor its context menu. The router is owned by the window.
CommandRouter* BindCommands(MainWindow& window);

}  // namespace bramble

#endif  // BRAMBLE_SHELL_COMMAND_MAP_H_
