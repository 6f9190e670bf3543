/*
 * Renders one JavaScript value as UTF-16 text for a console line. AppendConsoleValue runs a
 * Formatter from depth 0: Value dispatches on the value's type, Object on the object's built-in
 * class, and Elements and Properties recurse through PropertyValue at depth + 1, cut off by
 * kMaxDepth and kMaxItems. Properties are read through their descriptors, so no getter is called,
 * and proxies are not inspected. Engine failures are cleared rather than reported, so formatting
 * leaves no exception pending. ancestors_ holds the objects on the current path, to write
 * [Circular] for a cycle.
 */
#include "host/console_format.h"

#include <js/Array.h>
#include <js/Class.h>
#include <js/Conversions.h>
#include <js/MapAndSet.h>
#include <js/Object.h>
#include <js/Promise.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/RegExp.h>
#include <js/RegExpFlags.h>
#include <js/String.h>
#include <js/Symbol.h>
#include <js/experimental/TypedData.h>
#include <jsfriendapi.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace bramble {
namespace {

// Objects nested deeper than this show as {…} or […].
constexpr int kMaxDepth = 3;
// Elements or properties shown of one object; the rest become "…".
constexpr uint32_t kMaxItems = 100;

// Each byte is widened as unsigned char, so only ASCII input comes out as the same characters.
void AppendAscii(std::u16string& out, const char* text) {
  while (*text != '\0') out.push_back(static_cast<unsigned char>(*text++));
}

// A null string appends nothing.
void AppendString(JSContext* cx, JSString* str, std::u16string& out) {
  if (str == nullptr) return;
  const size_t start = out.size();
  // Room is made at the end of out and the characters are copied in place; on failure that room is
  // dropped and the exception cleared, so the string is simply missing from the line.
  out.resize(start + JS_GetStringLength(str));
  if (!JS_CopyStringChars(
          cx, mozilla::Range<char16_t>(out.data() + start, out.size() - start),
          str)) {
    out.resize(start);
    JS_ClearPendingException(cx);
  }
}

// A string inside an array or object: in single quotes, escaped.
void AppendQuoted(JSContext* cx, JSString* str, std::u16string& out) {
  std::u16string raw;
  AppendString(cx, str, raw);
  out.push_back(u'\'');
  for (char16_t c : raw) {
    switch (c) {
      case u'\'':
        out += u"\\'";
        break;
      case u'\\':
        out += u"\\\\";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\t':
        out += u"\\t";
        break;
      default:
        out.push_back(c);
    }
  }
  out.push_back(u'\'');
}

void AppendNumber(double number, std::u16string& out) {
  // NumberToString writes -0 as "0", so the sign is checked first.
  if (number == 0 && std::signbit(number)) {
    out += u"-0";
    return;
  }
  char buffer[JS::MaximumNumberToStringLength];
  JS::NumberToString(number, buffer);
  AppendAscii(out, buffer);
}

// ASCII letters, _, $ and any non-ASCII unit count as letters, digits only after the first; "a1"
// passes, "1a" and "a-b" do not and get quoted.
bool IsIdentifier(const std::u16string& key) {
  if (key.empty()) return false;
  for (size_t i = 0; i < key.size(); ++i) {
    const char16_t c = key[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        c == u'_' || c == u'$' || c > 0x7F;
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// Canonical non-negative integers only: "0" and "12" pass, "012" and "" do not.
bool IsIndex(const std::u16string& key) {
  if (key.empty() || (key.size() > 1 && key[0] == u'0')) return false;
  for (char16_t c : key) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// The own data property `name` of `obj`, or undefined; calls no getter.
JS::Value OwnDataProperty(JSContext* cx, JS::HandleObject obj,
                          const char* name) {
  JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
  // An accessor, a missing property or a failed lookup all give undefined.
  if (!JS_GetOwnPropertyDescriptor(cx, obj, name, &desc)) {
    JS_ClearPendingException(cx);
    return JS::UndefinedValue();
  }
  if (desc.isNothing() || !desc->isDataDescriptor()) {
    return JS::UndefinedValue();
  }
  return desc->value();
}

// The data property `name` of `obj` or of its prototypes, or undefined.
JS::Value InheritedDataProperty(JSContext* cx, JS::HandleObject obj,
                                const char* name) {
  JS::RootedObject current(cx, obj);
  // At most 32 prototypes are visited, and the walk stops at a proxy, whose descriptor lookup
  // would run its handler.
  for (int hops = 0; current && hops < 32; ++hops) {
    if (js::IsProxy(current)) break;
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
    if (!JS_GetOwnPropertyDescriptor(cx, current, name, &desc)) break;
    if (desc.isSome()) {
      // The first object on the chain that has the property decides: an accessor there gives
      // undefined without looking further up.
      return desc->isDataDescriptor() ? desc->value() : JS::UndefinedValue();
    }
    if (!JS_GetPrototype(cx, current, &current)) break;
  }
  // Reached on every path that found nothing, including a failed step, whose exception is cleared
  // here.
  JS_ClearPendingException(cx);
  return JS::UndefinedValue();
}

// The name of the constructor on the prototype of `obj` ("" for Object, for
// no prototype and for anything that would take a getter to find).
std::u16string ConstructorName(JSContext* cx, JS::HandleObject obj) {
  JS::RootedObject proto(cx);
  // A proxy prototype is not read, and no prototype means no name.
  if (!JS_GetPrototype(cx, obj, &proto) || !proto || js::IsProxy(proto)) {
    JS_ClearPendingException(cx);
    return {};
  }
  JS::RootedValue ctor(cx, OwnDataProperty(cx, proto, "constructor"));
  // constructor must be a function held as data, not a getter.
  if (!ctor.isObject() || !JS_ObjectIsFunction(&ctor.toObject())) return {};
  JSFunction* fun = JS_ValueToFunction(cx, ctor);
  std::u16string name;
  if (fun != nullptr) AppendString(cx, JS_GetFunctionDisplayId(fun), name);
  JS_ClearPendingException(cx);
  // Object is dropped so a plain object shows as {a: 1} and not Object {a: 1}.
  return name == u"Object" ? std::u16string() : name;
}

class Formatter {
 public:
  Formatter(JSContext* cx, std::u16string& out) : cx_(cx), out_(out) {}

  // A string alone is written raw, nested it is quoted: console.log("a") gives a,
  // console.log(["a"]) gives ['a'].
  void Value(JS::HandleValue value, int depth) {
    if (value.isString()) {
      if (depth == 0) {
        AppendString(cx_, value.toString(), out_);
      } else {
        AppendQuoted(cx_, value.toString(), out_);
      }
    } else if (value.isNumber()) {
      AppendNumber(value.toNumber(), out_);
    } else if (value.isUndefined()) {
      out_ += u"undefined";
    } else if (value.isNull()) {
      out_ += u"null";
    } else if (value.isBoolean()) {
      out_ += value.toBoolean() ? u"true" : u"false";
    } else if (value.isSymbol()) {
      JS::RootedSymbol symbol(cx_, value.toSymbol());
      out_ += u"Symbol(";
      AppendString(cx_, JS::GetSymbolDescription(symbol), out_);
      out_ += u")";
    } else if (value.isBigInt()) {
      // A BigInt is its decimal text with n after it: 10n gives 10n.
      AppendString(cx_, JS::ToString(cx_, value), out_);
      JS_ClearPendingException(cx_);
      out_ += u"n";
    } else if (value.isObject()) {
      JS::RootedObject obj(cx_, &value.toObject());
      Object(obj, depth);
    }
  }

 private:
  void Object(JS::HandleObject obj, int depth) {
    // Reading a proxy's class or properties would run its handler traps, so only its kind is
    // shown.
    if (js::IsProxy(obj)) {
      out_ += u"Proxy {}";
      return;
    }
    // ancestors_ is the current path, not every object seen: an object reached twice through
    // different branches is written twice, and only a real cycle gives [Circular].
    for (JS::HandleObject seen : ancestors_) {
      if (seen.get() == obj.get()) {
        out_ += u"[Circular]";
        return;
      }
    }
    js::ESClass cls = js::ESClass::Other;
    // On failure cls stays Other, so the object is treated as a plain object or typed array.
    if (!JS::GetBuiltinClass(cx_, obj, &cls)) {
      JS_ClearPendingException(cx_);
    }
    switch (cls) {
      case js::ESClass::Function:
        return Function(obj, depth);
      case js::ESClass::Error:
        return Error(obj);
      case js::ESClass::RegExp:
        return RegExp(obj);
      case js::ESClass::Date:
        return Date(obj);
      case js::ESClass::Map:
        // Maps and sets show only their size, as Map(2) {…}.
        return Sized(u"Map", JS::MapSize(cx_, obj));
      case js::ESClass::Set:
        return Sized(u"Set", JS::SetSize(cx_, obj));
      case js::ESClass::Promise:
        return Promise(obj, depth);
      case js::ESClass::Array:
        return Elements(obj, depth, /*typed=*/false);
      default:
        // Typed arrays are not among the cases above, so they are checked here before the
        // plain-object case.
        if (JS_IsTypedArrayObject(obj)) {
          return Elements(obj, depth, /*typed=*/true);
        }
        return Properties(obj, depth);
    }
  }

  void Function(JS::HandleObject obj, int depth) {
    JS::RootedValue value(cx_, JS::ObjectValue(*obj));
    JS::RootedFunction fun(cx_, JS_ValueToFunction(cx_, value));
    if (fun == nullptr) {
      JS_ClearPendingException(cx_);
      out_ += u"ƒ";
      return;
    }
    // Nested, a function shows as ƒ name().
    if (depth == 0) {  // on its own: its source, as String(f) gives it
      AppendString(cx_, JS_DecompileFunction(cx_, fun), out_);
      JS_ClearPendingException(cx_);
      return;
    }
    out_ += u"ƒ ";
    AppendString(cx_, JS_GetFunctionDisplayId(fun), out_);
    out_ += u"()";
  }

  void Error(JS::HandleObject obj) {
    // Both are read as data properties along the prototype chain, so no getter runs; new
    // TypeError("x") gives "TypeError: x", a non-string name gives "Error", and an empty message
    // shows the name alone.
    JS::RootedValue name(cx_, InheritedDataProperty(cx_, obj, "name"));
    JS::RootedValue message(cx_, InheritedDataProperty(cx_, obj, "message"));
    if (name.isString()) {
      AppendString(cx_, name.toString(), out_);
    } else {
      out_ += u"Error";
    }
    if (message.isString() && JS_GetStringLength(message.toString()) > 0) {
      out_ += u": ";
      AppendString(cx_, message.toString(), out_);
    }
  }

  void RegExp(JS::HandleObject obj) {
    out_ += u"/";
    AppendString(cx_, JS::GetRegExpSource(cx_, obj), out_);
    out_ += u"/";
    const JS::RegExpFlags flags = JS::GetRegExpFlags(cx_, obj);
    // Flags are written in the fixed order d, g, i, m, s, u, y, whatever order the source used.
    if (flags.hasIndices()) out_ += u"d";
    if (flags.global()) out_ += u"g";
    if (flags.ignoreCase()) out_ += u"i";
    if (flags.multiline()) out_ += u"m";
    if (flags.dotAll()) out_ += u"s";
    if (flags.unicode()) out_ += u"u";
    if (flags.sticky()) out_ += u"y";
    JS_ClearPendingException(cx_);
  }

  void Date(JS::HandleObject obj) {
    double ms = 0;
    if (!js::DateGetMsecSinceEpoch(cx_, obj, &ms) || !std::isfinite(ms)) {
      JS_ClearPendingException(cx_);
      out_ += u"Invalid Date";
      return;
    }
    // floor keeps milliseconds non-negative before the epoch: ms = -1 gives seconds = -1 and 999
    // ms, 1969-12-31T23:59:59.999Z.
    const double seconds = std::floor(ms / 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec, static_cast<int>(ms - seconds * 1000));
    AppendAscii(out_, buffer);
  }

  void Sized(const char16_t* kind, uint32_t size) {
    // MapSize or SetSize may have left an exception, cleared before writing; Map(0) {} versus
    // Set(3) {…}.
    JS_ClearPendingException(cx_);
    out_ += kind;
    out_ += u"(";
    AppendNumber(size, out_);
    out_ += size == 0 ? u") {}" : u") {…}";
  }

  void Promise(JS::HandleObject obj, int depth) {
    out_ += u"Promise {";
    switch (JS::GetPromiseState(obj)) {
      case JS::PromiseState::Pending:
        out_ += u"<pending>";
        break;
      case JS::PromiseState::Rejected:
        // Rejected and fulfilled both write their result one level deeper, so a string is quoted:
        // Promise {<rejected> 'no'}.
        out_ += u"<rejected> ";
        [[fallthrough]];
      case JS::PromiseState::Fulfilled: {
        JS::RootedValue result(cx_, JS::GetPromiseResult(obj));
        Value(result, depth + 1);
        break;
      }
    }
    out_ += u"}";
  }

  // The first elements of an array, [1, 2, empty, …], or of a typed array,
  // Uint8Array(2) [1, 2]; other properties are not shown.
  void Elements(JS::HandleObject obj, int depth, bool typed) {
    uint64_t length = 0;
    if (typed) {
      length = JS_GetTypedArrayLength(obj);
      // The prefix is the prototype's constructor name, as in Uint8Array(2) [1, 2].
      out_ += ConstructorName(cx_, obj);
      out_ += u"(";
      AppendNumber(static_cast<double>(length), out_);
      out_ += u") ";
    } else {
      uint32_t array_length = 0;
      // On failure the length stays 0 and the array shows as [].
      if (!JS::GetArrayLength(cx_, obj, &array_length)) {
        JS_ClearPendingException(cx_);
      }
      length = array_length;
    }
    // With depth 0 at the top, nesting is shown down to depth 2: [[[[1]]]] is written [[[[…]]]].
    if (length == 0 || depth >= kMaxDepth) {
      out_ += length == 0 ? u"[]" : u"[…]";
      return;
    }
    // Pushed only after the early return, so an object cut short never enters the path.
    ancestors_.push_back(obj);
    out_ += u"[";
    for (uint32_t i = 0; i < length && i < kMaxItems; ++i) {
      if (i > 0) out_ += u", ";
      JS::RootedId id(cx_, JS::PropertyKey::Int(static_cast<int32_t>(i)));
      // A hole has no own descriptor and shows as empty: [1, , 3] gives [1, empty, 3].
      PropertyValue(obj, id, depth, u"empty");
    }
    // An array of 150 elements shows its first 100 and then ", …".
    if (length > kMaxItems) out_ += u", …";
    out_ += u"]";
    ancestors_.pop_back();
  }

  // Other objects as {a: 1} or K {a: 1}: own enumerable properties.
  void Properties(JS::HandleObject obj, int depth) {
    const std::u16string name = ConstructorName(cx_, obj);
    if (!name.empty()) {
      out_ += name;
      out_ += u" ";
    }
    JS::Rooted<JS::IdVector> ids(cx_, JS::IdVector(cx_));
    if (!JS_Enumerate(cx_, obj, &ids)) {
      JS_ClearPendingException(cx_);
      // A failed enumeration counts as no keys, giving {}.
      ids.clear();
    }
    if (ids.empty() || depth >= kMaxDepth) {
      out_ += ids.empty() ? u"{}" : u"{…}";
      return;
    }
    ancestors_.push_back(obj);
    out_ += u"{";
    for (size_t i = 0; i < ids.length(); ++i) {
      // The 101st key is replaced by ", …" and the rest skipped.
      if (i == kMaxItems) {
        out_ += u", …";
        break;
      }
      if (i > 0) out_ += u", ";
      Key(ids[i]);
      out_ += u": ";
      PropertyValue(obj, ids[i], depth, u"undefined");
    }
    out_ += u"}";
    ancestors_.pop_back();
  }

  void Key(JS::HandleId id) {
    std::u16string key;
    if (id.isString()) AppendString(cx_, id.toString(), key);
    if (id.isInt()) AppendNumber(id.toInt(), key);
    // Integer keys print as digits and always pass IsIndex; other keys that are neither index nor
    // identifier are quoted.
    if (IsIndex(key) || IsIdentifier(key)) {
      out_ += key;
    } else {
      AppendQuoted(cx_, id.isString() ? id.toString() : nullptr, out_);
    }
  }

  // The value of an own property; an accessor as (...), without calling it.
  void PropertyValue(JS::HandleObject obj, JS::HandleId id, int depth,
                     const char16_t* missing) {
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx_);
    if (!JS_GetOwnPropertyDescriptorById(cx_, obj, id, &desc)) {
      JS_ClearPendingException(cx_);
    }
    if (desc.isNothing()) {
      out_ += missing;
    } else if (!desc->isDataDescriptor()) {
      // An accessor is not called: {get x() {}} gives {x: (...)}.
      out_ += u"(...)";
    } else {
      JS::RootedValue value(cx_, desc->value());
      Value(value, depth + 1);
    }
  }

  JSContext* cx_;
  std::u16string& out_;
  // The objects being written, rooted by the callers' frames.
  std::vector<JS::HandleObject> ancestors_;
};

}  // namespace

void AppendConsoleValue(JSContext* cx, JS::HandleValue value,
                        std::u16string& out) {
  // out is appended to, never cleared.
  Formatter(cx, out).Value(value, 0);
  // Clears anything left pending by the formatting, so the script's call continues normally.
  JS_ClearPendingException(cx);
}

}  // namespace bramble
