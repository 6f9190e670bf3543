#include "cli/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "loading/load_limit.h"
#include "loading/read_descriptor.h"

namespace bramble {
namespace {

// Reads `fd` to its end, up to the bound the workbench's loads have: an
// endless input (/dev/zero, `yes |`) stops there instead of taking all of
// the machine's memory.
std::string ReadBounded(int fd, std::string& content) {
  const std::string why =
      ReadDescriptor(fd, content, static_cast<size_t>(kMaxLoadBytes));
  return why == kPastLimit ? kTooLargeReason : why;
}

}  // namespace

bool ReadWhole(const std::string& path, std::string& content,
               std::string& error) {
  content.clear();
  if (path.empty()) {
    const std::string why = ReadBounded(STDIN_FILENO, content);
    if (!why.empty()) error = "standard input: " + why;
    return why.empty();
  }
  const OwnedDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const std::string why =
      file.fd < 0 ? ErrnoText() : ReadBounded(file.fd, content);
  if (!why.empty()) error = path + ": " + why;
  return why.empty();
}

bool WriteWhole(std::FILE* stream, std::string_view bytes) {
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream);
  return std::fflush(stream) == 0 && written == bytes.size();
}

}  // namespace bramble
