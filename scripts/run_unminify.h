// 还原: readable forms for any script (see unminify.js), laid out as the
// format command lays code out.
#ifndef BRAMBLE_SCRIPTS_RUN_UNMINIFY_H_
#define BRAMBLE_SCRIPTS_RUN_UNMINIFY_H_

#include <string>
#include <string_view>

#include "host/script_error.h"

namespace bramble {

struct Unminified {
  // The readable text; empty when it failed.
  std::string text;
  // What was done, e.g. "已改为可读写法，辅助函数还原为 2 个类".
  std::string summary;
  // "0" as Number unless it failed. A syntax error of the text carries its
  // place in the text: Line from 1, Column from 0; other errors have "0"
  // as Line.
  ScriptError error;
};

// Runs in the decoder's host, then in the formatter's.
Unminified RunUnminify(std::string_view text);

// The line that tells the user what a successful run did: "还原：" and
// the summary.
std::string UnminifyReport(const Unminified& unminified);

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_RUN_UNMINIFY_H_
