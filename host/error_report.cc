/*
 * Turns the state a failed engine run leaves behind into a ScriptError with a number, a source, a
 * description, the offending line's text and a 0-based place. A stop by the watchdog takes
 * precedence over any pending exception, and its message is built from the run's limits. Otherwise
 * the pending exception and its stack are taken off the context, and the engine's error report is
 * built from them. Every path through ErrorFromEngine leaves the context with no pending
 * exception.
 */
#include "host/error_report.h"

#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/friend/ErrorMessages.h>

#include <string>

#include "text/gb18030.h"

namespace bramble {
namespace {

// Maps the engine's exception kind to the constructor name shown as the error's source; any other
// kind falls back to "Error".
const char* ExceptionKindName(int16_t type) {
  switch (type) {
    case JSEXN_ERR:
      return "Error";
    case JSEXN_INTERNALERR:
      return "InternalError";
    case JSEXN_AGGREGATEERR:
      return "AggregateError";
    case JSEXN_EVALERR:
      return "EvalError";
    case JSEXN_RANGEERR:
      return "RangeError";
    case JSEXN_REFERENCEERR:
      return "ReferenceError";
    case JSEXN_SYNTAXERR:
      return "SyntaxError";
    case JSEXN_TYPEERR:
      return "TypeError";
    case JSEXN_URIERR:
      return "URIError";
    case JSEXN_WASMCOMPILEERROR:
      return "CompileError";
    case JSEXN_WASMLINKERROR:
      return "LinkError";
    case JSEXN_WASMRUNTIMEERROR:
      return "RuntimeError";
    default:
      return "Error";
  }
}

// The four ECMAScript line terminators: LF, CR, LINE SEPARATOR and PARAGRAPH SEPARATOR.
bool IsLineBreak(char16_t u) {
  return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

// The engine counts columns in characters (code points) already.
void SetPlace(ScriptError& error, unsigned line, unsigned zero_based_column) {
  error.Line = FormatNumber(line);
  error.Column = FormatNumber(zero_based_column);
}

}  // namespace

ScriptError HostError(HostErrorNumber number, std::string_view description) {
  ScriptError error;
  error.Number = FormatNumber(number);
  error.Source = "Brambleworkshop";
  error.Description = std::string(description);
  return error;
}

ScriptError ErrorFromEngine(JSContext* cx, const Engine::RunScope& run,
                            bool failed_to_compile) {
  const StopReason stop = run.stop_reason();
  if (stop != StopReason::kNone) {
    // Whatever exception the stop left is discarded, because the message comes from the limits in
    // force.
    JS_ClearPendingException(cx);
    const RunLimits limits = run.limits();
    // Memory is shown in whole megabytes, rounded down: a growth limit of 768 << 20 bytes reads
    // "768 MB".
    ScriptError error =
        stop == StopReason::kTimedOut
            ? HostError(kErrorTimedOut,
                        "the script ran longer than " +
                            std::to_string(limits.time.count()) +
                            " seconds and was stopped")
            : HostError(kErrorOutOfMemory,
                        "the script used more than " +
                            std::to_string(limits.memory_growth >> 20) +
                            " MB of memory and was stopped");
    const StopPlace place = run.stop_place();
    // The stop place is 1-based, so one is subtracted; an unknown column of 0 stays 0 instead of
    // wrapping around.
    SetPlace(error, place.line, place.column > 0 ? place.column - 1 : 0);
    return error;
  }
  // The run failed without a stop and without an exception to report.
  if (!JS_IsExceptionPending(cx)) {
    return HostError(kErrorUnknown, "the script was ended by the engine");
  }
  JS::ExceptionStack exception(cx);
  // Takes the exception and its saved stack off the context; if that fails, the exception is
  // cleared so that it cannot leak into the next run.
  if (!JS::StealPendingExceptionStack(cx, &exception)) {
    JS_ClearPendingException(cx);
    return HostError(kErrorUnknown, "the script's error could not be read");
  }
  JS::ErrorReportBuilder builder(cx);
  // WithSideEffects lets the builder call into script (a thrown object's toString, for example) to
  // get the message; that call can itself fail and leave a new exception, which is cleared.
  if (!builder.init(cx, exception, JS::ErrorReportBuilder::WithSideEffects)) {
    JS_ClearPendingException(cx);
    return HostError(kErrorUnknown, "the script's error could not be read");
  }
  JS_ClearPendingException(cx);
  const JSErrorReport* report = builder.report();

  ScriptError error;
  // A report without an engine message number gets the host's generic unknown number.
  error.Number = FormatNumber(
      report->errorNumber != 0 ? report->errorNumber : unsigned{kErrorUnknown});
  // The engine gives this number to reports for thrown values that are not error objects, so no
  // kind name fits them.
  error.Source = report->errorNumber == JSMSG_UNCAUGHT_EXCEPTION
                     ? "uncaught exception"
                     : ExceptionKindName(report->exnType);
  if (report->message()) {
    // The engine's message is UTF-8; it is converted to the program's byte text.
    error.Description = EditorUtf8ToBytes(report->message().c_str());
  }
  if (report->linebuf() != nullptr) {
    std::u16string_view shown(report->linebuf(), report->linebufLength());
    while (!shown.empty() && IsLineBreak(shown.back())) shown.remove_suffix(1);
    error.Text = Utf16ToBytes(shown);
  }
  // The parser reports 0-based columns; errors at run time carry 1-based
  // ones.
  const bool zero_based = failed_to_compile || report->linebuf();
  unsigned column = report->column;
  if (!zero_based && column > 0) --column;
  SetPlace(error, report->lineno, column);
  return error;
}

}  // namespace bramble
