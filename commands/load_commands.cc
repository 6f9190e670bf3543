#include "commands/load_commands.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "commands/busy_cursor.h"
#include "commands/editor_text.h"
#include "commands/output_log.h"
#include "commands/source_map_commands.h"
#include "commands/ui_text.h"
#include "commands/workbench.h"
#include "loading/load_workers.h"
#include "loading/source_loader.h"
#include "scripts/source_map_reader.h"

namespace bramble {
namespace {

// The workers belong to the program: cancelled when superseded and at
// exit, joined then. Never destroyed, since a worker that did not stop in
// time at exit is left to the end of the process.
LoadWorkers& Workers() {
  static LoadWorkers* const workers = new LoadWorkers;
  return *workers;
}
// Results are handed to the window thread only while its event loop runs.
std::mutex g_delivery_mutex;
bool g_delivering = true;

// The window's side of its loads, made by its first load.
std::shared_ptr<LoadState> StateOf(Workbench& window) {
  std::shared_ptr<LoadState>& state = window.command_state().loads;
  if (!state) {
    state = std::make_shared<LoadState>();
    state->bench = &window;
  }
  return state;
}

// Runs `work` on the window thread, while its event loop runs.
void OnWindowThread(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(g_delivery_mutex);
  if (g_delivering) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                              Qt::QueuedConnection);
  }
}

// On the window thread: the result of load `number`, if it is still the
// latest.
void Deliver(const std::shared_ptr<LoadState>& state, uint64_t number,
             const LoadedSource& source) {
  if (state->bench == nullptr || number != state->latest) return;
  if (source.ok) {
    BusyCursor busy(source.text.size());
    SetEditorText(state->bench->editor(), source.text);
    state->source_map = {};
  } else {
    AppendOutput(*state->bench, LoadFailureText(source));
  }
}

// On the window thread: the source map of load `number`'s script, kept and
// reported if the load is still the latest.
void DeliverMap(const std::shared_ptr<LoadState>& state, uint64_t number,
                LoadedSourceMap kept, const LoadedMap& map) {
  if (state->bench == nullptr || number != state->latest) return;
  if (!map.ok) {
    AppendOutput(*state->bench, SourceMapFailureText(map.reason));
    return;
  }
  BusyCursor busy(map.bytes.size());
  kept.present = true;
  kept.bytes = map.bytes;
  state->source_map = std::move(kept);
  AppendOutput(*state->bench, SourceMapArrivedText(state->source_map));
}

}  // namespace

void StartLoad(Workbench& window) {
  const std::shared_ptr<LoadState> state = StateOf(window);
  const uint64_t number = ++state->latest;

  const std::string address = FromQString(window.address_box().text());
  const bool decode_utf8 = window.utf8_box().isChecked();
  const std::filesystem::path folder =
      QCoreApplication::applicationDirPath().toStdString();
  // Starting a worker cancels the one before: a superseded load stops
  // reading, and its result would be dropped by Deliver anyway.
  Workers().Start([state, number, address, decode_utf8,
                   folder](const std::atomic<bool>& cancel) {
    LoadedSource source = ReadSource(address, decode_utf8, folder, &cancel);
    if (cancel) return;
    const MapLink link = source.ok ? source.map : MapLink{};
    LoadedSourceMap kept;
    if (link.kind != MapLink::Kind::kNone) {
      kept.script_name = link.script;
      kept.script_lines = LineCount(source.text);
    }
    // The script goes to the editor before its map is read: the map never
    // holds it up, and a map that fails leaves it there.
    OnWindowThread([state, number, source = std::move(source)] {
      Deliver(state, number, source);
    });
    if (link.kind == MapLink::Kind::kNone) return;
    LoadedMap map = ReadSourceMap(link, &cancel);
    if (cancel) return;
    OnWindowThread([state, number, kept = std::move(kept),
                    map = std::move(map)]() mutable {
      DeliverMap(state, number, std::move(kept), map);
    });
  });
}

// Here rather than with the state: going, a window cancels its loads.
CommandState::~CommandState() {
  if (!loads) return;
  loads->bench = nullptr;
  Workers().CancelAll();
}

void ClearAddress(Workbench& window) { window.address_box().clear(); }

bool LoadsRunning() { return Workers().Running(); }

bool StopLoads(std::chrono::milliseconds bound) {
  {
    std::lock_guard<std::mutex> lock(g_delivery_mutex);
    g_delivering = false;
  }
  return Workers().CancelAndJoin(bound);
}

}  // namespace bramble
