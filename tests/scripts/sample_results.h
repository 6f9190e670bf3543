// What a test sample computes, for comparing code before and after it is
// obfuscated or decoded.
#ifndef BRAMBLE_TESTS_SCRIPTS_SAMPLE_RESULTS_H_
#define BRAMBLE_TESTS_SCRIPTS_SAMPLE_RESULTS_H_

#include <gtest/gtest.h>

#include <string>

#include "host/script_error.h"
#include "host/script_host.h"

namespace bramble {

// JSON of results() after `code` runs in a fresh host; empty on failure.
inline std::string Results(const std::string& code) {
  ScriptHost host;
  host.Init();
  host.ExecuteStatement(code);
  EXPECT_EQ(host.GetError().Number, "0") << host.GetError().Description;
  std::string json = host.Eval("JSON.stringify(results())");
  host.Destroy();
  return json;
}

// True when `text` stands in `code` as a string literal in either quotes.
inline bool HasLiteral(const std::string& code, const std::string& text) {
  return code.find('\'' + text + '\'') != std::string::npos ||
         code.find('"' + text + '"') != std::string::npos;
}

}  // namespace bramble

#endif  // BRAMBLE_TESTS_SCRIPTS_SAMPLE_RESULTS_H_
