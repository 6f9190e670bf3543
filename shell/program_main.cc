#include "shell/program_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <memory>
#include <utility>

#include "commands/load_commands.h"
#include "host/script_host.h"
#include "shell/main_window.h"

namespace bramble {
namespace {

// How long the end of the program waits for running loads to stop. A
// cancelled download stops at curl's next progress call (within a second
// when the connection is idle), a file read after its current chunk.
constexpr std::chrono::milliseconds kLoadStopBound{3000};

std::unique_ptr<ScriptHost> g_global_host;
int g_release_count = 0;

// The one exit routine, run by the application's clean-up at most once.
void (*g_exit_routine)() = nullptr;

void RunExitRoutine() {
  if (auto routine = std::exchange(g_exit_routine, nullptr)) routine();
}

void RegisterExitRoutine(void (*routine)()) {
  g_exit_routine = routine;
  qAddPostRoutine(&RunExitRoutine);
}

// Sets the global host up once the window has painted for the first time:
// the first paint does not need the engine, and the user sees the window
// sooner. A command that runs before sets it up itself.
class HostAfterFirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // After the paint has been flushed to the screen.
      QTimer::singleShot(0, this, [this] {
        GlobalHost();
        deleteLater();
      });
    }
    return false;
  }
};

}  // namespace

void CreateGlobalHost() {
  g_global_host = std::make_unique<ScriptHost>();
  g_global_host->Init();
  g_global_host->OpenToUserCode();
}

void ReleaseGlobalHost() {
  if (g_global_host) {
    g_global_host->Destroy();
    g_global_host.reset();
  }
  ++g_release_count;
}

ScriptHost& GlobalHost() {
  if (!g_global_host) CreateGlobalHost();
  return *g_global_host;
}

int GlobalHostReleaseCount() { return g_release_count; }

int ProgramMain() {
  RegisterExitRoutine(&ReleaseGlobalHost);
  auto* window = new MainWindow();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->installEventFilter(new HostAfterFirstPaint(qApp));
  window->show();
  QApplication::exec();
  StopLoads(kLoadStopBound);
  return 0;
}

}  // namespace bramble
