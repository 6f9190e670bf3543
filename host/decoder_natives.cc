#include "host/decoder_natives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/CompileOptions.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/JSON.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/String.h>
#include <js/Transcoding.h>
#include <js/experimental/JSStencil.h>

#include <optional>
#include <string>

#include "host/engine.h"

namespace bramble {
namespace {

// The deobfuscator's script text and its bytecode made ahead (empty when
// there is none): one of each for the whole program.
std::string_view g_webcrack_script;
std::string_view g_webcrack_bytecode;
WebcrackOrigin g_last_origin = WebcrackOrigin::kNone;
// While bytecode is recorded: whether the next load starts it, and the
// script it records once it has.
bool g_record_next_load = false;
std::optional<JS::PersistentRootedScript> g_recorded;

bool AppendUnits(const char16_t* units, uint32_t length, void* out) {
  static_cast<std::u16string*>(out)->append(units, length);
  return true;
}

// The pending exception as one line for the caller; clears it.
std::string DescribePendingException(JSContext* cx) {
  JS::ExceptionStack exception(cx);
  if (!JS::StealPendingExceptionStack(cx, &exception)) {
    JS_ClearPendingException(cx);
    return "the sandboxed code failed";
  }
  JS::ErrorReportBuilder builder(cx);
  if (!builder.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects) ||
      !builder.report()->message()) {
    JS_ClearPendingException(cx);
    return "the sandboxed code failed";
  }
  JS_ClearPendingException(cx);
  const JSErrorReport* report = builder.report();
  return std::string(report->message().c_str()) + " (line " +
         std::to_string(report->lineno) + ")";
}

std::string DescribeStop(StopReason reason) {
  if (reason == StopReason::kOutOfMemory) {
    return "the sandboxed code used more than " +
           std::to_string(Engine::kMemoryGrowthLimit >> 20) +
           " MB of memory and was stopped";
  }
  return "the sandboxed code was stopped after " +
         std::to_string(kSandboxTimeLimit.count()) + " s";
}

// brambleSandbox(code): runs `code` in a fresh global of its own and gives
// JSON.stringify of its completion value (undefined when there is none).
bool SandboxNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  Engine* engine = Engine::Current();
  if (engine == nullptr) {
    JS_ReportErrorASCII(cx, "the script engine is unavailable");
    return false;
  }
  JS::RootedString code_string(cx, JS::ToString(cx, args.get(0)));
  if (!code_string) return false;
  std::u16string code(JS_GetStringLength(code_string), u'\0');
  if (!JS_CopyStringChars(cx,
                          mozilla::Range<char16_t>(code.data(), code.size()),
                          code_string)) {
    return false;
  }

  std::u16string json;
  bool has_value = false;
  std::string failure;
  {
    JS::RootedObject sandbox(cx, NewConfinedGlobal(cx));
    if (!sandbox) return false;
    JSAutoRealm realm(cx, sandbox);
    Engine::RunScope run(*engine, kSandboxTimeLimit);
    JS::CompileOptions options(cx);
    options.setFileAndLine("sandbox", 1);
    JS::SourceText<char16_t> source;
    JS::RootedValue value(cx);
    bool ok = source.init(cx, code.data(), code.size(),
                          JS::SourceOwnership::Borrowed) &&
              JS::Evaluate(cx, options, source, &value);
    if (ok) {
      has_value = !value.isUndefined() && !value.isSymbol() &&
                  !(value.isObject() && JS::IsCallable(&value.toObject()));
      ok = !has_value || JS_Stringify(cx, &value, nullptr, JS::NullHandleValue,
                                      &AppendUnits, &json);
    }
    if (!ok) {
      if (run.stopped_here()) {
        failure = DescribeStop(run.stop_reason());
      } else if (!JS_IsExceptionPending(cx)) {
        return false;  // a run around this one is being stopped: pass it on
      } else {
        failure = DescribePendingException(cx);
      }
    }
  }  // the sandbox's global is garbage from here on
  if (!failure.empty()) {
    JS_ReportErrorUTF8(cx, "%s", failure.c_str());
    return false;
  }
  if (!has_value) {
    args.rval().setUndefined();
    return true;
  }
  JSString* result = JS_NewUCStringCopyN(cx, json.data(), json.size());
  if (result == nullptr) return false;
  args.rval().setString(result);
  return true;
}

// The options the script compiles with. Bytecode made ahead is taken only
// under the options it was made with, so both ways use these.
JS::CompileOptions& WebcrackOptions(JS::CompileOptions& options) {
  options.setFileAndLine("webcrack", 1).setNoScriptRval(true);
  return options;
}

// The script from its bytecode made ahead: null when there is none or the
// engine refuses it (a library built otherwise than the one that made it
// has another build id), with no exception left pending.
JSScript* WebcrackFromBytecode(JSContext* cx) {
  const auto* start =
      reinterpret_cast<const uint8_t*>(g_webcrack_bytecode.data());
  if (g_webcrack_bytecode.empty() || !JS::IsTranscodingBytecodeAligned(start)) {
    return nullptr;
  }
  JS::CompileOptions options(cx);
  WebcrackOptions(options);
  // The bytes stay for the whole run: the decoded bytecode may point into
  // them instead of copying them.
  JS::DecodeOptions decode_options(options);
  decode_options.borrowBuffer = true;
  JS::Stencil* decoded = nullptr;
  const JS::TranscodeResult result = JS::DecodeStencil(
      cx, decode_options, JS::TranscodeRange(start, g_webcrack_bytecode.size()),
      &decoded);
  RefPtr<JS::Stencil> stencil = already_AddRefed<JS::Stencil>(decoded);
  if (result != JS::TranscodeResult::Ok || !stencil) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  JS::RootedScript script(
      cx, JS::InstantiateGlobalStencil(cx, JS::InstantiateOptions(options),
                                       stencil));
  if (!script || !JS::CheckCompileOptionsMatch(options, script)) {
    JS_ClearPendingException(cx);
    return nullptr;
  }
  return script;
}

// The script compiled from its text; when bytecode is being recorded, the
// engine records it and every function of it that runs from now on.
JSScript* WebcrackFromSource(JSContext* cx) {
  JS::CompileOptions options(cx);
  WebcrackOptions(options);
  JS::SourceText<mozilla::Utf8Unit> source;
  if (!source.init(cx, g_webcrack_script.data(), g_webcrack_script.size(),
                   JS::SourceOwnership::Borrowed)) {
    return nullptr;
  }
  RefPtr<JS::Stencil> stencil =
      JS::CompileGlobalScriptToStencil(cx, options, source);
  if (!stencil) return nullptr;
  const bool record = g_record_next_load;
  g_record_next_load = false;
  if (record &&
      !JS::StartIncrementalEncoding(cx, RefPtr<JS::Stencil>(stencil))) {
    return nullptr;
  }
  JS::RootedScript script(
      cx, JS::InstantiateGlobalStencil(cx, JS::InstantiateOptions(options),
                                       stencil));
  if (script && record) g_recorded.emplace(cx, script);
  return script;
}

// brambleLoadWebcrack(): runs the deobfuscator's script in the calling
// global once, defining WC. The script comes from its bytecode made ahead
// when the engine takes it, from its text otherwise.
bool LoadWebcrackNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue loaded(cx);
  if (!JS_GetProperty(cx, global, "WC", &loaded)) return false;
  if (loaded.isObject()) return true;
  JS::RootedScript script(cx);
  if (!g_record_next_load) script = WebcrackFromBytecode(cx);
  g_last_origin = script ? WebcrackOrigin::kBytecode : WebcrackOrigin::kSource;
  if (!script) script = WebcrackFromSource(cx);
  return script && JS_ExecuteScript(cx, script);
}

}  // namespace

bool DefineDecoderNatives(JSContext* cx, JS::HandleObject global,
                          std::string_view webcrack_script,
                          std::string_view webcrack_bytecode) {
  if (!JS_DefineFunction(cx, global, "brambleSandbox", &SandboxNative, 1, 0)) {
    return false;
  }
  g_webcrack_script = webcrack_script;
  g_webcrack_bytecode = webcrack_bytecode;
  return JS_DefineFunction(cx, global, "brambleLoadWebcrack",
                           &LoadWebcrackNative, 0, 0) != nullptr;
}

WebcrackOrigin LastWebcrackOrigin() { return g_last_origin; }

void RecordWebcrackBytecode() {
  g_recorded.reset();
  g_record_next_load = true;
}

std::string FinishWebcrackBytecode(JSContext* cx) {
  g_record_next_load = false;
  if (!g_recorded) return {};
  JS::RootedScript script(cx, g_recorded->get());
  g_recorded.reset();
  JS::TranscodeBuffer buffer;
  if (!JS::FinishIncrementalEncoding(cx, script, buffer)) {
    JS_ClearPendingException(cx);
    return {};
  }
  return std::string(reinterpret_cast<const char*>(buffer.begin()),
                     buffer.length());
}

}  // namespace bramble
