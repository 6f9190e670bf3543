/*
 * Gives the webcrack bytecode embedded at build time as a view over its bytes and stored size.
 */
#include "scripts/embedded.h"
#include "scripts/script_texts.h"

namespace bramble {
namespace embedded {
BRAMBLE_EMBEDDED(kWebcrackBytecode);
}  // namespace embedded

std::string_view WebcrackBytecode() {
  return {embedded::kWebcrackBytecode, embedded::kWebcrackBytecodeSize};
}

}  // namespace bramble
