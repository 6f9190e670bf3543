#include "host/engine.h"

#include <js/BuildId.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/Stack.h>
#include <jsfriendapi.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/engine_build_id.h"

namespace bramble {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(50);
// Most of the window thread's 8 MB stack; deep recursion in a script then
// ends in the engine's "too much recursion" error instead of a crash.
constexpr size_t kNativeStackQuota = size_t{4} << 20;
// The engine's own heap limit; the watchdog's limit on the process's growth
// is the one that stops scripts, and a run whose limit is higher lifts this
// one with it.
constexpr uint32_t kGcHeapLimit = uint32_t{1} << 30;

uint32_t GcHeapLimit(const RunLimits& limits) {
  constexpr size_t kMax = UINT32_MAX;
  return static_cast<uint32_t>(
      std::clamp<size_t>(limits.memory_growth, kGcHeapLimit, kMax));
}

// The machine's physical memory in bytes, 0 when it cannot be read.
size_t PhysicalBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(page_size);
}

// Resident size of the process in bytes, from /proc/self/statm.
size_t ResidentBytes() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return 0;
  unsigned long pages_total = 0, pages_resident = 0;
  const int read = std::fscanf(f, "%lu %lu", &pages_total, &pages_resident);
  std::fclose(f);
  if (read != 2) return 0;
  return static_cast<size_t>(pages_resident) *
         static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Settings of the engine for the program's own library (js-beautify and
// the packer) working through a big text: most of what it allocates (the
// tokens and the output's pieces) lives to the end of the run, so a small
// nursery copies no more and holds less memory. User scripts run with the
// engine's defaults. (The JIT's options are left alone: they are global and
// read by compilations running on helper threads.)
constexpr uint32_t kLibraryNurseryBytes = uint32_t{1} << 20;

// How much the heap grows between collections for work on a big tree, in
// percent: with the engine's own factors (1.5 for big heaps), collecting
// again and again the tree of a few MB of code, which lives to the end,
// takes as much time as the work (a 3.6 MB bundle through 还原: 56 s of
// processor time, 34 s with 10, the memory at its peak 1.5 and 2.8 GB).
constexpr uint32_t kBigTreeHeapGrowth = 1000;
constexpr JSGCParamKey kHeapGrowthKeys[3] = {
    JSGC_HIGH_FREQUENCY_SMALL_HEAP_GROWTH,
    JSGC_HIGH_FREQUENCY_LARGE_HEAP_GROWTH, JSGC_LOW_FREQUENCY_HEAP_GROWTH};

void TuneForRun(JSContext* cx, const RunLimits& limits,
                uint32_t default_nursery_bytes,
                const uint32_t (&default_heap_growth)[3]) {
  JS_SetGCParameter(cx, JSGC_MAX_BYTES, GcHeapLimit(limits));
  JS_SetGCParameter(
      cx, JSGC_MAX_NURSERY_BYTES,
      limits.library_work ? kLibraryNurseryBytes : default_nursery_bytes);
  // The factor for small heaps is the upper bound of the one for large
  // ones: it goes up first and comes down last.
  for (int i : limits.big_tree ? std::array{0, 1, 2} : std::array{1, 0, 2}) {
    JS_SetGCParameter(cx, kHeapGrowthKeys[i],
                      limits.big_tree
                          ? std::max(kBigTreeHeapGrowth, default_heap_growth[i])
                          : default_heap_growth[i]);
  }
}

// The JIT's Spectre mitigations keep a script from reading, through
// speculation, what the process holds for other sites, as a browser must.
// A script here reaches no network, file or process: whatever it could read
// that way has no way out but the window the user reads. They cost a big
// format about 7% of its time (Node.js, which users compare us with, runs
// without them). The options belong to the whole process and compilations
// on helper threads read them, so they are set once, before anything is
// compiled.
void TurnOffSpectreMitigations(JSContext* cx) {
  for (JSJitCompilerOption option : {JSJITCOMPILER_SPECTRE_INDEX_MASKING,
                                     JSJITCOMPILER_SPECTRE_OBJECT_MITIGATIONS,
                                     JSJITCOMPILER_SPECTRE_STRING_MITIGATIONS,
                                     JSJITCOMPILER_SPECTRE_VALUE_MASKING,
                                     JSJITCOMPILER_SPECTRE_JIT_TO_CXX_CALLS}) {
    JS_SetGlobalJitCompilerOption(cx, option, 0);
  }
}

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS,
                              &JS::DefaultGlobalClassOps};
const JSClass kConfinedGlobalClass = {"confined", JSCLASS_GLOBAL_FLAGS,
                                      &JS::DefaultGlobalClassOps};

Engine* g_engine = nullptr;  // set while the engine is up
bool g_tried = false;

}  // namespace

namespace {

JSObject* NewGlobal(JSContext* cx, const JSClass* global_class) {
  JS::RealmOptions options;
  JS::RootedObject global(
      cx, JS_NewGlobalObject(cx, global_class, nullptr, JS::FireOnNewGlobalHook,
                             options));
  if (!global) return nullptr;
  JSAutoRealm realm(cx, global);
  if (!JS::InitRealmStandardClasses(cx)) return nullptr;
  return global;
}

}  // namespace

JSObject* NewPlainGlobal(JSContext* cx) { return NewGlobal(cx, &kGlobalClass); }

JSObject* NewConfinedGlobal(JSContext* cx) {
  if (g_engine != nullptr) {
    std::lock_guard<std::mutex> lock(g_engine->mutex_);
    g_engine->confined_made_ = true;
  }
  return NewGlobal(cx, &kConfinedGlobalClass);
}

RunLimits RunLimits::ForUserScripts() {
  return {std::chrono::seconds(10), size_t{768} << 20, false};
}

RunLimits RunLimits::ForDecoding() {
  return {std::chrono::seconds(60), ForLibraryWork().memory_growth, false};
}

RunLimits RunLimits::ForLibraryWork() {
  // Half of the machine's memory, never less than a user script gets; the
  // time is only a backstop, since the library's work always ends.
  const RunLimits user = ForUserScripts();
  return {std::chrono::minutes(10),
          std::max(user.memory_growth, PhysicalBytes() / 2), true};
}

Engine* Engine::Get() {
  if (!g_tried) {
    g_tried = true;
    auto* engine = new Engine();
    if (engine->SetUp()) {
      g_engine = engine;
      std::atexit(&Engine::ShutDown);
    } else {
      delete engine;
    }
  }
  return g_engine;
}

Engine* Engine::Current() { return g_engine; }

void Engine::ShutDown() {
  Engine* engine = g_engine;
  if (engine == nullptr) return;
  for (GlobalSlot* slot : engine->globals_) slot->reset();
  engine->globals_.clear();
  g_engine = nullptr;
  delete engine;
  JS_ShutDown();
}

bool Engine::SetUp() {
  // Bytecode that a build of the library other than this one made is
  // refused (see host/engine_build_id.h).
  JS::SetProcessBuildIdOp(&EngineBuildId);
  if (!JS_Init()) return false;
  cx_ = JS_NewContext(JS::DefaultHeapMaxBytes);
  if (cx_ == nullptr) return false;
  JS_SetNativeStackQuota(cx_, kNativeStackQuota);
  JS_SetGCParameter(cx_, JSGC_MAX_BYTES, kGcHeapLimit);
  default_nursery_bytes_ = JS_GetGCParameter(cx_, JSGC_MAX_NURSERY_BYTES);
  for (int i = 0; i < 3; ++i) {
    default_heap_growth_[i] = JS_GetGCParameter(cx_, kHeapGrowthKeys[i]);
  }
  TurnOffSpectreMitigations(cx_);
  // Promise jobs wait in the engine's own queue until a host runs them.
  if (!js::UseInternalJobQueues(cx_)) return false;
  if (!JS::InitSelfHostedCode(cx_)) return false;
  if (!JS_AddInterruptCallback(cx_, &Engine::InterruptCallback)) return false;
  watchdog_ = std::thread([this] { WatchdogLoop(); });
  return true;
}

Engine::~Engine() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
  if (cx_ != nullptr) JS_DestroyContext(cx_);
}

void Engine::WatchdogLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!running_) {
      wake_.wait(lock);
      continue;
    }
    wake_.wait_for(lock, kPollInterval);
    if (!running_) continue;
    if (stop_reason_ != StopReason::kNone || confined_made_) {
      // Asked again while the stop lasts, so that whatever the stopped run
      // still starts (queued promise jobs) ends as well; and while confined
      // code may have left jobs behind, so that they are looked at.
      JS_RequestInterruptCallback(cx_);
      if (stop_reason_ != StopReason::kNone) continue;
    }
    StopReason reason = StopReason::kNone;
    int level = -1;
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < deadlines_.size(); ++i) {
      if (now > deadlines_[i]) {
        reason = StopReason::kTimedOut;
        level = static_cast<int>(i);
        break;
      }
    }
    if (reason == StopReason::kNone && !memory_caps_.empty() &&
        ResidentBytes() > memory_caps_.back()) {
      reason = StopReason::kOutOfMemory;
      level = static_cast<int>(deadlines_.size()) - 1;
    }
    if (reason != StopReason::kNone) {
      stop_level_ = level;
      stop_reason_ = reason;
      JS_RequestInterruptCallback(cx_);
    }
  }
}

bool Engine::InterruptCallback(JSContext* cx) {
  Engine* engine = g_engine;
  if (engine == nullptr) return true;
  if (engine->stop_reason_ == StopReason::kNone) {
    return !engine->RunsStrayConfinedCode(cx);
  }
  StopPlace place;
  JS::DescribeScriptedCaller(cx, nullptr, &place.line, &place.column);
  engine->stop_place_ = place;
  return false;  // ends the script: uncatchable
}

bool Engine::RunsStrayConfinedCode(JSContext* cx) {
  JSObject* global = JS::CurrentGlobalOrNull(cx);
  if (global == nullptr || JS::GetClass(global) != &kConfinedGlobalClass) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return deadlines_.size() <= 1;  // no run with its own limit is on
}

Engine::RunScope::RunScope(Engine& engine, RunLimits limits)
    : engine_(engine), outermost_(engine.depth_ == 0) {
  Start(limits, std::nullopt);
}

Engine::RunScope::RunScope(Engine& engine, std::chrono::milliseconds limit)
    : engine_(engine), outermost_(engine.depth_ == 0) {
  Start(RunLimits::ForUserScripts(), limit);
}

void Engine::RunScope::Start(RunLimits limits,
                             std::optional<std::chrono::milliseconds> limit) {
  ++engine_.depth_;
  if (!outermost_ && !limit) return;
  if (outermost_ && (limits.library_work != engine_.limits_.library_work ||
                     limits.big_tree != engine_.limits_.big_tree ||
                     limits.memory_growth != engine_.limits_.memory_growth)) {
    TuneForRun(engine_.cx_, limits, engine_.default_nursery_bytes_,
               engine_.default_heap_growth_);
  }
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> lock(engine_.mutex_);
    if (outermost_) {
      engine_.limits_ = limits;
      engine_.running_ = true;
      engine_.stop_reason_ = StopReason::kNone;
      engine_.stop_level_ = -1;
      engine_.stop_place_ = {};
      engine_.deadlines_.clear();
      engine_.memory_caps_.clear();
      engine_.confined_made_ = false;
    }
    level_ = static_cast<int>(engine_.deadlines_.size());
    engine_.deadlines_.push_back(
        now + (limit ? std::chrono::steady_clock::duration(*limit)
                     : std::chrono::steady_clock::duration(limits.time)));
    // A run inside another may grow the process by its own limit from where
    // it starts, and never past the runs around it: a sandboxed piece of
    // the user's text gets a user script's memory, whatever the decoder
    // around it may use.
    size_t cap = ResidentBytes() + limits.memory_growth;
    if (!engine_.memory_caps_.empty()) {
      cap = std::min(cap, engine_.memory_caps_.back());
    }
    engine_.memory_caps_.push_back(cap);
  }
  engine_.wake_.notify_all();
}

Engine::RunScope::~RunScope() {
  --engine_.depth_;
  if (level_ < 0) return;
  std::lock_guard<std::mutex> lock(engine_.mutex_);
  engine_.deadlines_.resize(level_);
  engine_.memory_caps_.resize(level_);
  if (outermost_) {
    engine_.running_ = false;
  } else if (engine_.stop_level_ >= level_) {
    // The stop ends here; the runs around this one go on.
    engine_.stop_reason_ = StopReason::kNone;
    engine_.stop_level_ = -1;
  }
}

StopReason Engine::RunScope::stop_reason() const {
  return engine_.stop_reason_;
}

bool Engine::RunScope::stopped_here() const {
  std::lock_guard<std::mutex> lock(engine_.mutex_);
  return level_ >= 0 && engine_.stop_reason_ != StopReason::kNone &&
         engine_.stop_level_ == level_;
}

}  // namespace bramble
