// The process's one script engine context, on the window thread, and the
// watchdog that stops scripts which run too long or eat too much memory.
// Private to host/: the rest of the program sees only ScriptHost.
#ifndef BRAMBLE_HOST_ENGINE_H_
#define BRAMBLE_HOST_ENGINE_H_

#include <jsapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace bramble {

// A global with the standard ECMAScript classes and nothing of the host (no
// way to files, network or processes), in a compartment of its own.
JSObject* NewPlainGlobal(JSContext* cx);
// As NewPlainGlobal, for code that may run only inside a run with a limit
// of its own: what runs of it otherwise (a promise job it left behind) is
// stopped within the watchdog's poll.
JSObject* NewConfinedGlobal(JSContext* cx);

enum class StopReason { kNone, kTimedOut, kOutOfMemory };

// Where a stopped script stood, when the engine could tell.
struct StopPlace {
  unsigned line = 0;
  unsigned column = 0;  // as the engine reports it (1-based)
};

// How long a run may take, and how much it may grow the process.
struct RunLimits {
  std::chrono::seconds time;
  size_t memory_growth;
  bool library_work;  // the engine is tuned for the library's work
  // The work builds a tree of the whole text that lives to its end (a
  // syntax tree): the heap grows more between collections, each of which
  // goes through all of it.
  bool big_tree = false;

  // For scripts from users: a runaway one is stopped soon.
  static RunLimits ForUserScripts();
  // For the program's own script library working on the user's text
  // (format, minify, pack), whose work grows with the text: the memory
  // limit scales with the machine.
  static RunLimits ForLibraryWork();
  // For the decoder, whose own work grows with the text while every piece
  // of the text it runs has a sandbox with short limits of its own: more
  // time than a user's script, and memory that scales with the machine as
  // the library's work does (js-confuser's high preset makes a megabyte of
  // a small library, whose syntax trees take more than a gigabyte).
  static RunLimits ForDecoding();
};

class Engine {
 public:
  // A user's script may run this long, and grow the process by this much.
  static constexpr std::chrono::seconds kTimeLimit{10};
  static constexpr size_t kMemoryGrowthLimit = size_t{768} << 20;

  // The engine of the calling thread, set up on first use; null when the
  // engine cannot be set up.
  static Engine* Get();
  // The engine if it is up, without setting it up.
  static Engine* Current();

  JSContext* context() const { return cx_; }

  // A host's global, which the engine releases at exit if its host is
  // still alive then. Hosts untrack it before they go.
  using GlobalSlot = std::optional<JS::PersistentRootedObject>;
  void Track(GlobalSlot* slot) { globals_.insert(slot); }
  void Untrack(GlobalSlot* slot) { globals_.erase(slot); }

  // Marks a script run; the watchdog stops the run when it breaks a limit.
  // The outermost run has the limits it is given. A run inside it may bring
  // its own, shorter time limit: when that passes, only the inner run is
  // stopped, and the native that started it goes on (stopped_here() tells
  // it so); the stop ends with the inner scope.
  class RunScope {
   public:
    explicit RunScope(Engine& engine,
                      RunLimits limits = RunLimits::ForUserScripts());
    RunScope(Engine& engine, std::chrono::milliseconds limit);
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    // Why the engine stopped the run (or a run around it), if it did.
    StopReason stop_reason() const;
    // Whether the stop is this scope's own: its limit passed, or memory ran
    // over while it was the innermost limited run.
    bool stopped_here() const;
    StopPlace stop_place() const { return engine_.stop_place_; }
    // The limits in force for the outermost run.
    RunLimits limits() const { return engine_.limits_; }

   private:
    void Start(RunLimits limits,
               std::optional<std::chrono::milliseconds> limit);

    Engine& engine_;
    bool outermost_;
    int level_ = -1;  // index among the limited runs; -1 without a limit
  };

 private:
  friend JSObject* NewConfinedGlobal(JSContext* cx);
  Engine() = default;
  ~Engine();
  bool SetUp();
  // Tears the engine down at process exit.
  static void ShutDown();
  void WatchdogLoop();
  static bool InterruptCallback(JSContext* cx);
  // Whether confined code runs outside a run with its own limit.
  bool RunsStrayConfinedCode(JSContext* cx);

  JSContext* cx_ = nullptr;
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  int depth_ = 0;  // nested runs
  bool running_ = false;
  // The deadlines of the limited runs, outermost first, and the resident
  // size each may grow the process to.
  std::vector<std::chrono::steady_clock::time_point> deadlines_;
  std::vector<size_t> memory_caps_;
  uint32_t default_nursery_bytes_ = 0;
  uint32_t default_heap_growth_[3] = {};
  RunLimits limits_ = RunLimits::ForUserScripts();
  std::atomic<StopReason> stop_reason_{StopReason::kNone};
  int stop_level_ = -1;         // the limited run being stopped
  bool confined_made_ = false;  // in this outermost run
  StopPlace stop_place_;
  std::set<GlobalSlot*> globals_;
};

}  // namespace bramble

#endif  // BRAMBLE_HOST_ENGINE_H_
