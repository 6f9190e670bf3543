// Splitting a webpack or browserify bundle into its modules, with the
// decoder's script in its own host (never the user's namespace).
#ifndef BRAMBLE_SCRIPTS_RUN_UNBUNDLER_H_
#define BRAMBLE_SCRIPTS_RUN_UNBUNDLER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/script_error.h"

namespace bramble {

struct BundleModule {
  // The id the bundle gives it; empty for the entry webpack 5 writes into
  // its runtime.
  std::string id;
  // Its path where the bundle tells it (a path id, browserify's dependency
  // maps), else empty.
  std::string path;
  // The code its function holds, as the bundle has it.
  std::string code;
};

struct Unbundled {
  // The modules one after another, each under a comment line with its id
  // and path; the input itself when it is no bundle.
  std::string text;
  // "webpack 5", "webpack 4", "webpack chunk", "browserify" or webcrack's
  // "webpack"; empty when the text is no bundle.
  std::string kind;
  // Filled only when asked for.
  std::vector<BundleModule> modules;
  size_t module_count = 0;
  // "0" as Number unless the script failed (a syntax error); then text is
  // empty.
  ScriptError error;
};

Unbundled RunUnbundler(std::string_view text, bool with_modules);

// The line that tells the user what a successful run found, e.g.
// "拆包：webpack 5，12 个模块", or "没有找到可拆分的模块".
std::string UnbundleReport(const Unbundled& unbundled);

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_RUN_UNBUNDLER_H_
