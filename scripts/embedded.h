// Declares what scripts/embed.cmake puts into the program under a symbol:
// `symbol`, its bytes (a text has a NUL after them), and `symbol##Size`,
// their number without that NUL.
#ifndef BRAMBLE_SCRIPTS_EMBEDDED_H_
#define BRAMBLE_SCRIPTS_EMBEDDED_H_

#include <cstddef>

#define BRAMBLE_EMBEDDED(symbol)                                            \
  extern const char symbol[] __asm__("bramble_embedded_" #symbol);          \
  extern const std::size_t symbol##Size __asm__("bramble_embedded_" #symbol \
                                                "_size")

#endif  // BRAMBLE_SCRIPTS_EMBEDDED_H_
