/*
 * Implements the console's bounded buffer and the single native function behind every console
 * method. Each method's function object holds a pointer to the shared ConsoleBuffer in reserved
 * slot 0. On a call, Write asks Admit first and only then formats the arguments, shortens the
 * line, converts it to bytes and Adds it. StartBound resets the counters; Take hands over the
 * pending lines with the count of dropped calls.
 */
#include "host/console.h"

#include <js/CallArgs.h>
#include <js/PropertyAndElement.h>
#include <jsfriendapi.h>

#include <string>
#include <utility>

#include "host/console_format.h"
#include "text/gb18030.h"

namespace bramble {

void ConsoleBuffer::StartBound() {
  // Lines nobody took are discarded along with the counters.
  pending_ = {};
  lines_ = 0;
  bytes_ = 0;
}

// Only the pending output is emptied; lines_ and bytes_ keep counting, so one bound covers several
// Takes until the next StartBound.
ConsoleOutput ConsoleBuffer::Take() { return std::exchange(pending_, {}); }

bool ConsoleBuffer::Admit() {
  // The size of the coming line is unknown here, so the line that crosses kByteLimit is still
  // kept: with bytes_ at 262000, a 10000-byte line is admitted and every later call is dropped.
  if (lines_ < kConsoleLineLimit && bytes_ < kByteLimit) return true;
  ++pending_.dropped;
  return false;
}

void ConsoleBuffer::Add(std::string line) {
  ++lines_;
  bytes_ += line.size();
  pending_.lines.push_back(std::move(line));
}

namespace {

// The line, cut after ConsoleBuffer::kLineCharLimit characters (never
// inside a surrogate pair) with a note of how many there were besides.
std::u16string Shortened(const std::u16string& line) {
  size_t cut = ConsoleBuffer::kLineCharLimit;
  if (line.size() <= cut) return line;
  // A high surrogate as the last kept unit would split a pair, so the cut moves one unit back; the
  // note's count is in UTF-16 units, e.g. 10005 units cut at 9999 reports 6.
  if (line[cut - 1] >= 0xD800 && line[cut - 1] <= 0xDBFF) --cut;
  std::u16string shortened = line.substr(0, cut);
  const std::u16string more = BytesToUtf16(std::to_string(line.size() - cut));
  shortened += u"…（另有" + more + u"个字符未显示）";
  return shortened;
}

// Every method does the same: one line of its arguments.
bool Write(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  // The buffer pointer that DefineConsole stored when it made this function.
  const JS::Value& slot = js::GetFunctionNativeReserved(&args.callee(), 0);
  auto* buffer = static_cast<ConsoleBuffer*>(slot.toPrivate());
  // Every console method returns undefined, kept or dropped.
  args.rval().setUndefined();
  if (!buffer->Admit()) return true;  // past the bound: not even formatted
  std::u16string line;
  for (unsigned i = 0; i < args.length(); ++i) {
    if (i > 0) line.push_back(u' ');
    AppendConsoleValue(cx, args[i], line);
  }
  // The UTF-16 line becomes the byte text that the output box is given.
  buffer->Add(Utf16ToBytes(Shortened(line)));
  return true;
}

constexpr const char* kMethods[] = {"log", "info", "warn", "error", "debug"};

}  // namespace

bool DefineConsole(JSContext* cx, JS::HandleObject global,
                   ConsoleBuffer* buffer) {
  JS::RootedObject console(cx, JS_NewPlainObject(cx));
  if (!console) return false;
  for (const char* name : kMethods) {
    JSFunction* fun = js::NewFunctionWithReserved(cx, &Write, 0, 0, name);
    if (fun == nullptr) return false;
    JS::RootedObject method(cx, JS_GetFunctionObject(fun));
    // A private value is not traced by the garbage collector, hence the header's rule that the
    // buffer outlive the global's use.
    js::SetFunctionNativeReserved(method, 0, JS::PrivateValue(buffer));
    if (!JS_DefineProperty(cx, console, name, method, JSPROP_ENUMERATE)) {
      return false;
    }
  }
  // Attributes 0 leave the property writable and configurable but not enumerable.
  return JS_DefineProperty(cx, global, "console", console, 0);
}

}  // namespace bramble
