#include "host/decoder_natives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/JSON.h>
#include <js/PropertyAndElement.h>
#include <js/SourceText.h>
#include <js/String.h>

#include <string>

#include "host/engine.h"

namespace bramble {
namespace {

// The deobfuscator's script text: one for the whole program.
std::string_view g_webcrack_script;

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

// brambleLoadWebcrack(): evaluates the deobfuscator's script in the calling
// global once, defining WC.
bool LoadWebcrackNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  args.rval().setUndefined();
  JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
  JS::RootedValue loaded(cx);
  if (!JS_GetProperty(cx, global, "WC", &loaded)) return false;
  if (loaded.isObject()) return true;
  JS::CompileOptions options(cx);
  options.setFileAndLine("webcrack", 1);
  JS::SourceText<mozilla::Utf8Unit> source;
  JS::RootedValue ignored(cx);
  return source.init(cx, g_webcrack_script.data(), g_webcrack_script.size(),
                     JS::SourceOwnership::Borrowed) &&
         JS::Evaluate(cx, options, source, &ignored);
}

}  // namespace

bool DefineDecoderNatives(JSContext* cx, JS::HandleObject global,
                          std::string_view webcrack_script) {
  if (!JS_DefineFunction(cx, global, "brambleSandbox", &SandboxNative, 1, 0)) {
    return false;
  }
  g_webcrack_script = webcrack_script;
  return JS_DefineFunction(cx, global, "brambleLoadWebcrack",
                           &LoadWebcrackNative, 0, 0) != nullptr;
}

}  // namespace bramble
