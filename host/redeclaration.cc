/*
 * Reads the pending exception without clearing it, and answers yes only for a redeclaration error
 * reported for the script named `file` whose message does not concern a non-configurable global
 * property.
 */
#include "host/redeclaration.h"

#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/friend/ErrorMessages.h>

#include <cstring>
#include <string_view>

namespace bramble {

bool IsTopLevelRedeclaration(JSContext* cx, const char* file) {
  JS::RootedValue exception(cx);
  if (!JS_GetPendingException(cx, &exception) || !exception.isObject()) {
    return false;
  }
  JS::RootedObject object(cx, &exception.toObject());
  const JSErrorReport* report = JS_ErrorFromException(cx, object);
  // Any exception that is not the redeclaration error, including values thrown by script, is
  // rejected here.
  if (report == nullptr || report->errorNumber != JSMSG_REDECLARED_VAR) {
    return false;
  }
  // Code that eval runs has a file name of its own ("script line 3 > eval").
  if (report->filename == nullptr || std::strcmp(report->filename, file) != 0) {
    return false;
  }
  const char* message = report->message().c_str();
  // A report with no message text still counts as a redeclaration.
  return message == nullptr ||
         std::string_view(message).find("non-configurable global property") ==
             std::string_view::npos;
}

}  // namespace bramble
