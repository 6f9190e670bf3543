#include "loading/source_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "loading/http_text.h"
#include "loading/load_limit.h"
#include "text/byte_text.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

// The file system names files in UTF-8; the address is the program's text.
fs::path PathOf(std::string_view address, const fs::path& programFolder) {
  const fs::path path(BytesToEditorUtf8(address));
  return path.is_relative() ? programFolder / path : path;
}

// Any entry counts: a directory, or a link that leads nowhere.
bool NamesEntry(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Why an entry that is not a regular file cannot be loaded.
std::string NotAFileReason(mode_t mode) {
  const char* kind = S_ISDIR(mode)                    ? "a directory"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "not a file";
  return std::string("not a regular file (") + kind + ")";
}

// The reason a file of this kind and size cannot be loaded, or "".
std::string Refusal(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return NotAFileReason(status.st_mode);
  if (status.st_size > kMaxLoadBytes)
    return std::string("file ") + kTooLargeReason;
  return {};
}

// The text of the error in errno; unlike strerror, safe on any thread.
std::string ErrnoText() {
  return std::error_code(errno, std::generic_category()).message();
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads a regular file whole into `bytes`; returns why it could not, or "".
// Whatever is not a regular file (a directory, FIFO, device or socket) is
// refused before a byte is read, so that nothing can block or run on
// without end; the open itself does not wait for a FIFO's writer. A file
// that grows past the bound while it is read is stopped there.
std::string ReadWhole(const fs::path& path, const std::atomic<bool>* cancel,
                      std::string& bytes) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return ErrnoText();
  if (std::string refusal = Refusal(status); !refusal.empty()) return refusal;
  const Descriptor file{
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return ErrnoText();
  // The entry may have been replaced between the two looks.
  if (::fstat(file.fd, &status) != 0) return ErrnoText();
  if (std::string refusal = Refusal(status); !refusal.empty()) return refusal;
  // Room for the whole file and the one byte that finds its end, so that a
  // file that keeps its size is read without copying.
  bytes.reserve(static_cast<size_t>(status.st_size) + 1);
  constexpr size_t kChunk = size_t{1} << 20;
  for (;;) {
    if (cancel != nullptr && cancel->load()) return "cancelled";
    const size_t old_size = bytes.size();
    // One byte more than the bound may arrive, which tells a file that is
    // too large from one that is exactly at the bound.
    size_t want =
        std::min(kChunk, static_cast<size_t>(kMaxLoadBytes) + 1 - old_size);
    if (bytes.capacity() > old_size) {
      want = std::min(want, bytes.capacity() - old_size);
    }
    bytes.resize(old_size + want);
    const ssize_t got = ::read(file.fd, bytes.data() + old_size, want);
    if (got < 0) {
      const int error = errno;
      bytes.resize(old_size);
      if (error == EINTR) continue;
      errno = error;
      return ErrnoText();
    }
    bytes.resize(old_size + static_cast<size_t>(got));
    if (got == 0) return {};
    if (bytes.size() > static_cast<size_t>(kMaxLoadBytes)) {
      return std::string("file ") + kTooLargeReason;
    }
  }
}

LoadedSource ReadFile(std::string_view address, const fs::path& path,
                      const std::atomic<bool>* cancel) {
  LoadedSource source;
  std::string bytes;
  if (std::string why = ReadWhole(path, cancel, bytes); !why.empty()) {
    source.reason = std::string(address) + ": " + why;
    return source;
  }
  source.ok = true;
  bytes.resize(UntilNul(bytes).size());  // in place: a file may be large
  source.text = std::move(bytes);
  return source;
}

LoadedSource Download(std::string_view address, bool decodeUtf8,
                      const std::atomic<bool>* cancel) {
  TransferControl control;
  control.cancel = cancel;
  // The loader's requests name no proxy: an empty one, which means none.
  const std::string_view no_proxy;
  LoadedSource source;
  source.text =
      decodeUtf8
          ? HttpRequestUtf8(address, {}, {}, nullptr, nullptr, nullptr, nullptr,
                            {}, nullptr, no_proxy, nullptr, &control)
          : HttpRequestText(address, {}, {}, nullptr, nullptr, nullptr, nullptr,
                            {}, nullptr, no_proxy, nullptr, &control);
  source.ok = !control.failed;
  source.reason = control.error;
  return source;
}

}  // namespace

LoadedSource ReadSource(std::string_view address, bool decodeUtf8,
                        const fs::path& programFolder,
                        const std::atomic<bool>* cancel) {
  if (!address.empty()) {
    const fs::path path = PathOf(address, programFolder);
    if (NamesEntry(path)) return ReadFile(address, path, cancel);
  }
  return Download(address, decodeUtf8, cancel);
}

std::string LoadFailureText(const LoadedSource& source) {
  return TextFromUtf8("读取失败：") + source.reason;
}

}  // namespace bramble
