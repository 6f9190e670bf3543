// Tells a redeclaration that a fresh namespace would not have refused.
// Private to host/.
#ifndef BRAMBLE_HOST_REDECLARATION_H_
#define BRAMBLE_HOST_REDECLARATION_H_

#include <jsapi.h>

namespace bramble {

// Whether the pending exception is the engine refusing a script of `file`,
// before any of it ran, because the script declares with let, const or
// class a name that an earlier script declared, or declares a name that an
// earlier script declared with let, const or class. Leaves the exception
// pending. Conflicts inside eval'd code (which has run by then) and with the
// fixed properties of every global (such as `undefined`) do not count.
bool IsTopLevelRedeclaration(JSContext* cx, const char* file);

}  // namespace bramble

#endif  // BRAMBLE_HOST_REDECLARATION_H_
