// Start-up and shutdown: the global script host and the main window.
#ifndef BRAMBLE_SHELL_PROGRAM_MAIN_H_
#define BRAMBLE_SHELL_PROGRAM_MAIN_H_

namespace bramble {

class ScriptHost;

// Registers the global host's release as the exit routine, shows the main
// window, sets the global host up once the window has painted, and runs the
// event loop. When the loop has ended,
// cancels the loads still running and joins their workers, waiting a few
// seconds at most (LoadsRunning() tells whether one is left). Returns 0.
int ProgramMain();

void CreateGlobalHost();
// Destroys and frees the global host if it was set up; runs once, from the
// exit routine.
void ReleaseGlobalHost();
// The global host, set up by CreateGlobalHost or on first use.
ScriptHost& GlobalHost();

// How many times the global host has been released: for tests.
int GlobalHostReleaseCount();

}  // namespace bramble

#endif  // BRAMBLE_SHELL_PROGRAM_MAIN_H_
