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
  pending_ = {};
  lines_ = 0;
  bytes_ = 0;
}

ConsoleOutput ConsoleBuffer::Take() { return std::exchange(pending_, {}); }

bool ConsoleBuffer::Admit() {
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

// Every method does the same: one line of its arguments.
bool Write(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  const JS::Value& slot = js::GetFunctionNativeReserved(&args.callee(), 0);
  auto* buffer = static_cast<ConsoleBuffer*>(slot.toPrivate());
  args.rval().setUndefined();
  if (!buffer->Admit()) return true;  // past the bound: not even formatted
  std::u16string line;
  for (unsigned i = 0; i < args.length(); ++i) {
    if (i > 0) line.push_back(u' ');
    AppendConsoleValue(cx, args[i], line);
  }
  buffer->Add(Utf16ToBytes(line));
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
    js::SetFunctionNativeReserved(method, 0, JS::PrivateValue(buffer));
    if (!JS_DefineProperty(cx, console, name, method, JSPROP_ENUMERATE)) {
      return false;
    }
  }
  return JS_DefineProperty(cx, global, "console", console, 0);
}

}  // namespace bramble
