// Reading what an open file descriptor holds, to its end, into memory: the
// one loop behind the workbench's file loads and the command line's input.
#ifndef BRAMBLE_LOADING_READ_DESCRIPTOR_H_
#define BRAMBLE_LOADING_READ_DESCRIPTOR_H_

#include <atomic>
#include <cstddef>
#include <limits>
#include <string>

namespace bramble {

// What ReadDescriptor gives when the input passes its bound.
inline constexpr char kPastLimit[] = "past the limit";

// Appends everything `fd` gives until its end to `bytes`; returns why it
// could not, or "". A regular file's room is reserved up front, so that a
// file that keeps its size is read without copying. More than `limit` bytes
// stops the read with kPastLimit (one byte more than the bound may arrive,
// which tells an input that is too large from one exactly at the bound).
// `cancel` becoming true stops it soon with "cancelled". An interrupted
// read is tried again; any other error is returned as its text.
std::string ReadDescriptor(int fd, std::string& bytes,
                           size_t limit = std::numeric_limits<size_t>::max(),
                           const std::atomic<bool>* cancel = nullptr);

// A descriptor closed when it goes; -1 for none.
struct OwnedDescriptor {
  int fd;
  ~OwnedDescriptor();
};

// The text of the error in errno; unlike strerror, safe on any thread.
std::string ErrnoText();

}  // namespace bramble

#endif  // BRAMBLE_LOADING_READ_DESCRIPTOR_H_
