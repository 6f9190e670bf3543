#include "loading/source_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "loading/http_text.h"
#include "loading/load_limit.h"
#include "loading/read_descriptor.h"
#include "loading/source_map_link.h"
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
  const OwnedDescriptor file{
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) return ErrnoText();
  // The entry may have been replaced between the two looks.
  if (::fstat(file.fd, &status) != 0) return ErrnoText();
  if (std::string refusal = Refusal(status); !refusal.empty()) return refusal;
  const std::string why = ReadDescriptor(
      file.fd, bytes, static_cast<size_t>(kMaxLoadBytes), cancel);
  return why == kPastLimit ? std::string("file ") + kTooLargeReason : why;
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
  std::string cookies, raw_headers;
  // The loader's requests name no proxy: an empty one, which means none.
  const HttpExchange exchange{.url = address,
                              .cookies = &cookies,
                              .proxy = std::string_view(),
                              .rawHeaders = &raw_headers,
                              .control = &control};
  LoadedSource source;
  source.text =
      decodeUtf8 ? HttpRequestUtf8(exchange) : HttpRequestText(exchange);
  source.ok = !control.failed;
  source.reason = control.error;
  if (source.ok) {
    source.map = LinkFromUrl(MapReference(source.text, raw_headers),
                             control.final_url, std::move(cookies));
  }
  return source;
}

// The status code of a response's header block, 0 when it has none.
int StatusOf(std::string_view raw_headers) {
  const size_t space = raw_headers.find(' ');
  if (raw_headers.substr(0, 5) != "HTTP/" || space == std::string_view::npos)
    return 0;
  return std::atoi(std::string(raw_headers.substr(space + 1, 3)).c_str());
}

LoadedMap FetchMap(const MapLink& link, const std::atomic<bool>* cancel) {
  LoadedMap map;
  const std::string scheme = LowerAscii(Left(link.where, 8));
  if (scheme.rfind("http://", 0) != 0 && scheme != "https://") {
    // A name such as webpack:// is no place on the web.
    map.reason = link.where + ": not an http or https URL";
    return map;
  }
  TransferControl control;
  control.cancel = cancel;
  std::string cookies = link.cookies;
  std::string raw_headers;
  map.bytes = HttpRequestText({.url = link.where,
                               .cookies = &cookies,
                               .proxy = std::string_view(),
                               .rawHeaders = &raw_headers,
                               .control = &control});
  if (control.failed) {
    map.reason = link.where + ": " + control.error;
  } else if (const int status = StatusOf(raw_headers); status >= 400) {
    map.reason =
        link.where + ": " + Trim(raw_headers.substr(0, raw_headers.find('\r')));
  } else {
    map.ok = true;
  }
  if (!map.ok) map.bytes.clear();
  return map;
}

}  // namespace

LoadedSource ReadSource(std::string_view address, bool decodeUtf8,
                        const fs::path& programFolder,
                        const std::atomic<bool>* cancel) {
  if (!address.empty()) {
    const fs::path path = PathOf(address, programFolder);
    if (NamesEntry(path)) {
      LoadedSource source = ReadFile(address, path, cancel);
      if (source.ok) source.map = LinkFromFile(MapReference(source.text), path);
      return source;
    }
  }
  return Download(address, decodeUtf8, cancel);
}

LoadedMap ReadSourceMap(const MapLink& link, const std::atomic<bool>* cancel) {
  LoadedMap map;
  switch (link.kind) {
    case MapLink::Kind::kNone:
      map.reason = "no source map";
      break;
    case MapLink::Kind::kUrl:
      map = FetchMap(link, cancel);
      break;
    case MapLink::Kind::kFile: {
      LoadedSource file = ReadFile(link.where, fs::path(link.where), cancel);
      map.ok = file.ok;
      map.bytes = std::move(file.text);
      map.reason = std::move(file.reason);
      break;
    }
    case MapLink::Kind::kData:
      if (std::optional<std::string> bytes = DataUrlBytes(link.where)) {
        map.ok = true;
        map.bytes = std::move(*bytes);
      } else {
        map.reason = "data: URL that holds no valid base64";
      }
      break;
  }
  return map;
}

std::string LoadFailureText(const LoadedSource& source) {
  return TextFromUtf8("读取失败：") + source.reason;
}

}  // namespace bramble
