// How much a load may bring in: the most a file read or a response body may
// hold before the load stops as a failure.
#ifndef BRAMBLE_LOADING_LOAD_LIMIT_H_
#define BRAMBLE_LOADING_LOAD_LIMIT_H_

#include <cstdint>

namespace bramble {

inline constexpr int64_t kMaxLoadBytes = int64_t{1} << 30;  // 1 GiB

// The reason given when a load passes that bound.
inline constexpr char kTooLargeReason[] = "too large (more than 1 GiB)";

}  // namespace bramble

#endif  // BRAMBLE_LOADING_LOAD_LIMIT_H_
