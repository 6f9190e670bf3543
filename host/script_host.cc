/*
 * Runs scripts for the rest of the program, each ScriptHost in a global of its own on the
 * process's engine. A host holds a shared State: the engine, the global, the chosen language, the
 * last error, an optional console and the run limits. Init must come first: it gets the engine and
 * a plain global, which the engine tracks so that it can release it at exit; Destroy or the
 * State's destructor untracks it. Each entry point checks CanRun, enters the global's realm, runs
 * under an Engine::RunScope with the host's limits, drains promise jobs, and records either the
 * error or an empty one. Copy shares the same State, so copies see one global, one set of settings
 * and one error.
 */
#include "host/script_host.h"

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/GlobalObject.h>
#include <js/Initialization.h>
#include <js/Promise.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <jsapi.h>
#include <jsfriendapi.h>

#include <optional>

#include "host/console.h"
#include "host/decoder_natives.h"
#include "host/engine.h"
#include "host/error_report.h"
#include "host/redeclaration.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {

// The destructor untracks the slot only while the engine that tracked it is still up; after
// Destroy the engine is null and nothing is done.
struct ScriptHost::State {
  ~State() {
    if (engine != nullptr && engine == Engine::Current()) {
      engine->Untrack(&global);
    }
  }
  Engine* engine = nullptr;
  Engine::GlobalSlot global;
  std::string language = "JScript";
  ScriptError error;
  bool initialised = false;
  std::unique_ptr<ConsoleBuffer> console;  // only in the user's host
  RunLimits limits = RunLimits::ForUserScripts();
};

namespace {

constexpr char kScriptFile[] = "script";

RunLimits Limits(const ScriptHost::State& s) { return s.limits; }

// A fresh global for the host, with `console` in the user's host.
JSObject* NewNamespace(ScriptHost::State& s) {
  JSContext* cx = s.engine->context();
  // A null from NewPlainGlobal passes straight through. The realm is entered so that console is
  // defined inside the new global's compartment.
  JS::RootedObject global(cx, NewPlainGlobal(cx));
  if (global && s.console) {
    JSAutoRealm realm(cx, global);
    if (!DefineConsole(cx, global, s.console.get())) return nullptr;
  }
  return global;
}

JSString* NewString(JSContext* cx, std::string_view bytes) {
  // The program's byte text is converted to UTF-16, and the engine copies the units, so the string
  // does not point into the local buffer.
  const std::u16string units = BytesToUtf16(UntilNul(bytes));
  return JS_NewUCStringCopyN(cx, units.data(), units.size());
}

// The value as UTF-16 units; undefined and null give nothing.
bool ValueToUnits(JSContext* cx, JS::HandleValue value, std::u16string& out) {
  out.clear();
  if (value.isUndefined() || value.isNull()) return true;
  JS::RootedString str(
      cx, value.isString() ? value.toString() : JS::ToString(cx, value));
  if (!str) return false;
  out.resize(JS_GetStringLength(str));
  if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(out.data(), out.size()),
                          str)) {
    return false;
  }
  // Output is cut at the first NUL unit: "a\0b" gives "a".
  const size_t nul = out.find(u'\0');
  if (nul != std::u16string::npos) out.resize(nul);
  return true;
}

// Whether the host can run a script now; records why not otherwise.
bool CanRun(ScriptHost::State& s) {
  // initialised separates a host whose Init was never called from one whose engine or global could
  // not be had.
  if (s.engine == nullptr || !s.global) {
    s.error = HostError(kErrorEngineUnavailable,
                        s.initialised ? "the script engine is unavailable"
                                      : "the script host is not set up");
    return false;
  }
  // Language stores only "JScript" or "VBScript", and only JScript runs.
  if (s.language != "JScript") {
    s.error = HostError(kErrorLanguageUnavailable,
                        "no VBScript engine exists: only JScript runs here");
    return false;
  }
  return true;
}

// Runs the promise jobs the script queued, as a page does once a script has
// run; false when the engine stopped the run meanwhile.
bool RunPromiseJobs(JSContext* cx, const Engine::RunScope& run) {
  // Drains the engine's job queue, including jobs that other jobs queue; a stop by the watchdog
  // during the jobs shows up afterwards through the scope.
  js::RunJobs(cx);
  return run.stop_reason() == StopReason::kNone;
}

// Compiles and runs `text` in the host's global. On failure records the
// error and returns false; with `redeclared`, also tells whether the
// namespace refused the script for a redeclaration that a fresh one would
// allow.
bool RunSource(ScriptHost::State& s, std::string_view text,
               JS::MutableHandleValue result, bool* redeclared = nullptr) {
  if (!CanRun(s)) return false;
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  const std::u16string source = BytesToUtf16(UntilNul(text));
  // The scope opens before compiling, so compile time and compile memory count toward the limits.
  Engine::RunScope run(*s.engine, Limits(s));
  JS::CompileOptions options(cx);
  options.setFileAndLine(kScriptFile, 1);
  JS::SourceText<char16_t> buffer;
  // Borrowed means the buffer points into `source`, which lives until this function returns.
  bool ok = buffer.init(cx, source.data(), source.size(),
                        JS::SourceOwnership::Borrowed);
  JS::RootedScript script(cx, ok ? JS::Compile(cx, options, buffer) : nullptr);
  ok =
      script && JS_ExecuteScript(cx, script, result) && RunPromiseJobs(cx, run);
  if (!ok) {
    if (redeclared != nullptr) {
      *redeclared = script && IsTopLevelRedeclaration(cx, kScriptFile);
    }
    s.error = ErrorFromEngine(cx, run, !script);
    return false;
  }
  // A success clears the recorded error, so GetError always describes the latest call.
  s.error = ScriptError{};
  return true;
}

// Replaces the host's global with a fresh one; false, with the error
// recorded, when there is no memory for it.
bool StartAfresh(ScriptHost::State& s) {
  JSObject* global = NewNamespace(s);
  if (global == nullptr) {
    JS_ClearPendingException(s.engine->context());
    s.error = HostError(kErrorOutOfMemory, "out of memory");
    return false;
  }
  // emplace destroys the old rooted global before rooting the new one, which drops the old global
  // and every definition in it. The slot's address stays the same, so the engine's tracking stays
  // valid.
  s.global.emplace(s.engine->context(), global);
  s.error = ScriptError{};
  return true;
}

// Calls the global function `name` with `args`; the result in `units`.
bool CallFunction(ScriptHost::State& s, std::string_view name,
                  const JS::HandleValueArray& args, std::u16string& units) {
  JSContext* cx = s.engine->context();
  // The caller has already entered the global's realm; this scope limits the lookup, the call, the
  // jobs and the conversion together.
  Engine::RunScope run(*s.engine, Limits(s));
  const std::u16string function_name = BytesToUtf16(UntilNul(name));
  JS::RootedObject global(cx, *s.global);
  JS::RootedValue function(cx);
  JS::RootedValue result(cx);
  // The function is looked up by name on each call. A missing name gives undefined, calling
  // undefined fails, and that failure becomes the recorded error.
  const bool ok = JS_GetUCProperty(cx, global, function_name.data(),
                                   function_name.size(), &function) &&
                  JS_CallFunctionValue(cx, global, function, args, &result) &&
                  RunPromiseJobs(cx, run) && ValueToUnits(cx, result, units);
  if (!ok) {
    units.clear();
    s.error = ErrorFromEngine(cx, run, false);
    return false;
  }
  s.error = ScriptError{};
  return true;
}

// Run and its variants: `numbers` replaces the second and third argument.
std::u16string RunWithArgs(
    ScriptHost::State& s, std::string_view name,
    const std::string_view (&texts)[5],
    const std::optional<std::pair<int32_t, int32_t>>& numbers) {
  std::u16string units;
  if (!CanRun(s)) return units;
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  // Rooted slots keep each new string alive while the following ones are allocated.
  JS::RootedValueArray<5> args(cx);
  for (int i = 0; i < 5; ++i) {
    JSString* str = NewString(cx, texts[i]);
    if (str == nullptr) {
      s.error = HostError(kErrorOutOfMemory, "out of memory");
      return units;
    }
    args[i].setString(str);
  }
  // RunWithNumbers passes empty texts for these two slots; the strings made for them are replaced
  // by the integers here.
  if (numbers) {
    args[1].setInt32(numbers->first);
    args[2].setInt32(numbers->second);
  }
  // On failure, CallFunction has already recorded the error and left units empty.
  CallFunction(s, name, args, units);
  return units;
}

}  // namespace

ScriptHost::ScriptHost() : state_(std::make_shared<State>()) {}
ScriptHost::ScriptHost(std::shared_ptr<State> state)
    : state_(std::move(state)) {}
ScriptHost::~ScriptHost() = default;

// The global starts without console; OpenToUserCode adds it later, and NewNamespace gives it to
// each fresh global.
void ScriptHost::Init() {
  State& s = *state_;
  s.initialised = true;
  s.engine = Engine::Get();
  if (s.engine != nullptr) {
    JSContext* cx = s.engine->context();
    JSObject* global = NewPlainGlobal(cx);
    if (global != nullptr) {
      s.global.emplace(cx, global);
      s.engine->Track(&s.global);
    } else {
      // Clearing the exception keeps a failed global creation from surfacing in a later run.
      JS_ClearPendingException(cx);
    }
  }
  if (!s.global) {
    s.error =
        HostError(kErrorEngineUnavailable, "the script engine is unavailable");
    return;
  }
  std::string language = "JScript";
  // Language may rewrite its argument, so a local string is passed in.
  Language(language, true);
}

void ScriptHost::Destroy() {
  State& s = *state_;
  // Copies share this State, so after Destroy every copy sees the host as unavailable.
  if (s.engine != nullptr && s.engine == Engine::Current()) {
    s.engine->Untrack(&s.global);
    s.global.reset();
  }
  s.engine = nullptr;
}

void ScriptHost::OpenToUserCode() {
  State& s = *state_;
  // Only the first call makes the console. Without a global the buffer is still made, and
  // StartAfresh gives it to any later global.
  if (s.console) return;
  s.console = std::make_unique<ConsoleBuffer>();
  if (s.engine == nullptr || !s.global) return;
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  // If console cannot be defined, the host stays usable without it.
  if (!DefineConsole(cx, *s.global, s.console.get())) {
    JS_ClearPendingException(cx);
  }
}

void ScriptHost::StartConsoleBound() {
  if (state_->console) state_->console->StartBound();
}

ConsoleOutput ScriptHost::TakeConsoleOutput() {
  return state_->console ? state_->console->Take() : ConsoleOutput{};
}

std::unique_ptr<ScriptHost> ScriptHost::Copy() const {
  return std::unique_ptr<ScriptHost>(new ScriptHost(state_));
}

ScriptError ScriptHost::GetError() const { return state_->error; }

std::string ScriptHost::Language(std::string& language, bool set) {
  State& s = *state_;
  // Without a global, nothing is set and an empty string is returned.
  if (!s.global) return {};
  if (set) {
    // Any name other than exactly "JScript" is stored as "VBScript" and written back to the
    // caller: "jscript" becomes "VBScript", which CanRun then refuses.
    if (language != "JScript") language = "VBScript";
    s.language = language;
  }
  return s.language;
}

void ScriptHost::SetLibraryWork(bool library_work, bool big_tree) {
  state_->limits =
      library_work ? RunLimits::ForLibraryWork() : RunLimits::ForUserScripts();
  // big_tree is set only for library work and is cleared otherwise.
  state_->limits.big_tree = library_work && big_tree;
}

void ScriptHost::SetDecoderWork() { state_->limits = RunLimits::ForDecoding(); }

void ScriptHost::SetTimeLimit(std::chrono::seconds limit) {
  // Only the time changes, and a later SetLibraryWork or SetDecoderWork replaces it.
  state_->limits.time = limit;
}

std::string ScriptHost::Eval(std::string_view expression) {
  State& s = *state_;
  if (!CanRun(s)) return {};
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  JS::RootedValue value(cx);
  if (!RunSource(s, expression, &value)) return {};
  // RunSource closed its own scope; this second one limits the conversion, because a result's
  // toString may run script.
  Engine::RunScope run(*s.engine, Limits(s));
  std::u16string units;
  if (!ValueToUnits(cx, value, units)) {
    s.error = ErrorFromEngine(cx, run, false);
    return {};
  }
  return Utf16ToBytes(units);
}

int ScriptHost::ExecuteStatement(std::string_view statement) {
  State& s = *state_;
  if (!CanRun(s)) return 0;
  JS::RootedValue ignored(s.engine->context());
  bool redeclared = false;
  // The retry happens only in the user's host (the one with a console), and only when a top-level
  // let, const or class clashed with an earlier script. The global is replaced and the statement
  // runs once more, so earlier definitions are lost. The method returns 0 whatever the outcome,
  // and GetError carries the failure.
  if (!RunSource(s, statement, &ignored, s.console ? &redeclared : nullptr) &&
      redeclared && StartAfresh(s)) {
    RunSource(s, statement, &ignored);
  }
  return 0;
}

std::string ScriptHost::Run(std::string_view name, std::string_view arg1,
                            std::string_view arg2, std::string_view arg3,
                            std::string_view arg4, std::string_view arg5) {
  const std::string_view texts[5] = {arg1, arg2, arg3, arg4, arg5};
  return Utf16ToBytes(RunWithArgs(*state_, name, texts, std::nullopt));
}

std::string ScriptHost::RunWithNumbers(std::string_view name,
                                       std::string_view arg1, int32_t arg2,
                                       int32_t arg3, std::string_view arg4,
                                       std::string_view arg5) {
  // The empty texts are placeholders that RunWithArgs overwrites with the two integers.
  const std::string_view texts[5] = {arg1, {}, {}, arg4, arg5};
  return Utf16ToBytes(
      RunWithArgs(*state_, name, texts, std::make_pair(arg2, arg3)));
}

std::string ScriptHost::RunBytes(std::string_view name, std::string_view arg1,
                                 std::string_view arg2, std::string_view arg3,
                                 std::string_view arg4, std::string_view arg5) {
  const std::string_view texts[5] = {arg1, arg2, arg3, arg4, arg5};
  const std::u16string units = RunWithArgs(*state_, name, texts, std::nullopt);
  std::string bytes;
  // Each UTF-16 unit becomes two bytes, low byte first: 0x0041 gives 0x41 then 0x00.
  bytes.reserve(units.size() * 2);
  for (char16_t u : units) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string ScriptHost::RunAsync(std::string_view name, std::string_view arg) {
  State& s = *state_;
  if (!CanRun(s)) return {};
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  // A single scope limits the call, the promise jobs and the conversion together.
  Engine::RunScope run(*s.engine, Limits(s));
  JS::RootedValueArray<1> args(cx);
  JSString* text = NewString(cx, arg);
  if (text == nullptr) {
    s.error = HostError(kErrorOutOfMemory, "out of memory");
    return {};
  }
  args[0].setString(text);
  const std::u16string function_name = BytesToUtf16(UntilNul(name));
  JS::RootedObject global(cx, *s.global);
  JS::RootedValue function(cx);
  JS::RootedValue result(cx);
  if (!JS_GetUCProperty(cx, global, function_name.data(), function_name.size(),
                        &function) ||
      !JS_CallFunctionValue(cx, global, function, args, &result)) {
    s.error = ErrorFromEngine(cx, run, false);
    return {};
  }
  if (result.isObject()) {
    JS::RootedObject promise(cx, &result.toObject());
    // A result that is not a promise is converted as it is.
    if (JS::IsPromiseObject(promise)) {
      RunPromiseJobs(cx, run);
      const JS::PromiseState state = JS::GetPromiseState(promise);
      // A stop during the jobs takes precedence over whatever state the promise reached.
      if (run.stop_reason() != StopReason::kNone) {
        s.error = ErrorFromEngine(cx, run, false);
        return {};
      }
      // The job queue is empty by now, so nothing left in this run can settle the promise.
      if (state == JS::PromiseState::Pending) {
        s.error =
            HostError(kErrorUnknown, "the script's promise never settled");
        return {};
      }
      result = JS::GetPromiseResult(promise);
      if (state == JS::PromiseState::Rejected) {
        // The rejection value is made the pending exception, so ErrorFromEngine reports it as it
        // would a thrown error.
        JS_SetPendingException(cx, result);
        s.error = ErrorFromEngine(cx, run, false);
        return {};
      }
    }
  }
  std::u16string units;
  if (!ValueToUnits(cx, result, units)) {
    s.error = ErrorFromEngine(cx, run, false);
    return {};
  }
  s.error = ScriptError{};
  return Utf16ToBytes(units);
}

bool ScriptHost::DefineDecoderNatives(std::string_view webcrack_script,
                                      std::string_view webcrack_bytecode) {
  State& s = *state_;
  if (!CanRun(s)) return false;
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  JS::RootedObject global(cx, *s.global);
  if (!bramble::DefineDecoderNatives(cx, global, webcrack_script,
                                     webcrack_bytecode)) {
    // Every failure here is reported as out of memory.
    JS_ClearPendingException(cx);
    s.error = HostError(kErrorOutOfMemory, "out of memory");
    return false;
  }
  s.error = ScriptError{};
  return true;
}

WebcrackOrigin ScriptHost::LastWebcrackOrigin() {
  return bramble::LastWebcrackOrigin();
}

void ScriptHost::RecordWebcrackBytecode() { bramble::RecordWebcrackBytecode(); }

std::string ScriptHost::FinishWebcrackBytecode() {
  State& s = *state_;
  if (!CanRun(s)) return {};
  JSContext* cx = s.engine->context();
  JSAutoRealm realm(cx, *s.global);
  // The bytecode is finished inside the host's realm, with the same CanRun check as a run.
  return bramble::FinishWebcrackBytecode(cx);
}

int ScriptHost::Reset() {
  State& s = *state_;
  // Replaces the global only when the host can run, dropping every earlier definition; returns 0
  // either way.
  if (CanRun(s)) StartAfresh(s);
  return 0;
}

int ScriptHost::AddCode(std::string_view code) {
  // Includes ExecuteStatement's redeclaration retry in the user's host.
  return ExecuteStatement(code);
}

}  // namespace bramble
