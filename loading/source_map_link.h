// Where a script's source map is: named by the response's SourceMap (or
// X-SourceMap) header, or by a "//# sourceMappingURL=" comment (or the older
// "//@") on the script's last line; a relative name taken against the
// script's URL, or beside its file.
#ifndef BRAMBLE_LOADING_SOURCE_MAP_LINK_H_
#define BRAMBLE_LOADING_SOURCE_MAP_LINK_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

struct MapLink {
  enum class Kind { kNone, kUrl, kFile, kData };
  Kind kind = Kind::kNone;
  // The map's URL, its file's path (UTF-8), or the whole data: URL.
  std::string where;
  // For kUrl: the cookies to send, those the script's response left.
  std::string cookies;
  // The script the map came with: the URL its body came from, or its
  // file's path (UTF-8).
  std::string script;
};

// The map the script names, as it names it: the header's value when the
// header block has one, else the comment's; empty when neither does.
std::string MapReference(std::string_view script,
                         std::string_view raw_headers = {});

// The link of a map named `reference` by the script at `script_url` (the
// URL its body came from).
MapLink LinkFromUrl(std::string_view reference, std::string_view script_url,
                    std::string cookies);

// The link of a map named `reference` by the script in `script_file`.
MapLink LinkFromFile(std::string_view reference,
                     const std::filesystem::path& script_file);

// `reference` taken against the absolute URL `base`, as a browser resolves
// a link: its "." and ".." segments applied.
std::string ResolveUrl(std::string_view base, std::string_view reference);

// The bytes a data: URL holds, base64 or %-escaped; nullopt when it is not
// one or its base64 is broken.
std::optional<std::string> DataUrlBytes(std::string_view url);

}  // namespace bramble

#endif  // BRAMBLE_LOADING_SOURCE_MAP_LINK_H_
