// How `console` writes a value: strings as they are, anything else in the
// short plain form a browser console shows: 42, [1, 2], {a: 1}, undefined.
// Private to host/.
#ifndef BRAMBLE_HOST_CONSOLE_FORMAT_H_
#define BRAMBLE_HOST_CONSOLE_FORMAT_H_

#include <jsapi.h>

#include <string>

namespace bramble {

// Appends the plain form of `value` to `out` (UTF-16). Runs no script code:
// getters are not called and proxies are not asked, so it cannot fail.
void AppendConsoleValue(JSContext* cx, JS::HandleValue value,
                        std::u16string& out);

}  // namespace bramble

#endif  // BRAMBLE_HOST_CONSOLE_FORMAT_H_
