// Loading a script into the editor from the path or URL in the address box.
#ifndef BRAMBLE_COMMANDS_LOAD_COMMANDS_H_
#define BRAMBLE_COMMANDS_LOAD_COMMANDS_H_

#include <chrono>

namespace bramble {

class Workbench;

// Starts a load on a worker thread. A load started later supersedes it: a
// superseded load never touches the editor. A load that succeeds replaces
// the editor's text in one undo step; one that fails keeps the text and
// writes "读取失败：" and the reason to the output box.
void StartLoad(Workbench& window);
void ClearAddress(Workbench& window);

// Whether some worker is still reading or downloading.
bool LoadsRunning();

// Called when the event loop has ended: later results are dropped, every
// load is cancelled, and the workers are joined if they end within `bound`.
// False when one is still running then.
bool StopLoads(std::chrono::milliseconds bound);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_LOAD_COMMANDS_H_
