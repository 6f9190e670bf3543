/*
 * Reads a descriptor to its end in chunks of at most 1 MiB, appending to `bytes`, whose earlier
 * length counts toward `limit`. Each read is capped by the reserved capacity, so reads fill the
 * buffer in place.
 */
#include "loading/read_descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace bramble {

OwnedDescriptor::~OwnedDescriptor() {
  if (fd >= 0) ::close(fd);
}

std::string ErrnoText() {
  return std::error_code(errno, std::generic_category()).message();
}

std::string ReadDescriptor(int fd, std::string& bytes, size_t limit,
                           const std::atomic<bool>* cancel) {
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const size_t size = static_cast<size_t>(status.st_size);
    // The extra byte leaves room for the final read that returns 0, so a file that keeps its size
    // never makes the string grow.
    if (size <= limit) bytes.reserve(bytes.size() + size + 1);
  }
  constexpr size_t kChunk = size_t{1} << 20;
  for (;;) {
    if (cancel != nullptr && cancel->load()) return "cancelled";
    const size_t old_size = bytes.size();
    const size_t room = limit - std::min(limit, old_size);
    // With limit 10 and nothing held yet, room is 10 and 11 bytes are asked for.
    size_t want = room >= kChunk ? kChunk : room + 1;
    if (bytes.capacity() > old_size) {
      want = std::min(want, bytes.capacity() - old_size);
    }
    bytes.resize(old_size + want);
    const ssize_t got = ::read(fd, bytes.data() + old_size, want);
    if (got < 0) {
      const int error = errno;
      bytes.resize(old_size);
      if (error == EINTR) continue;
      errno = error;
      return ErrnoText();
    }
    bytes.resize(old_size + static_cast<size_t>(got));
    if (got == 0) return {};
    if (bytes.size() > limit) return kPastLimit;
  }
}

}  // namespace bramble
