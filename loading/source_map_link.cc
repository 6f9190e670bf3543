/*
 * Finds a script's source map and sorts it into a MapLink. MapReference takes the name from a
 * SourceMap or X-SourceMap header, else from the sourceMappingURL comment. LinkFromUrl resolves a
 * relative name with ResolveUrl, which removes dot segments through WithoutDotSegments.
 * LinkFromFile places a name beside the script's file, with percent escapes decoded. DataUrlBytes
 * later gives the bytes of a kData link.
 */
#include "loading/source_map_link.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "loading/text_between.h"
#include "text/byte_text.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

// The six ASCII whitespace characters of the C locale; no other byte, a non-breaking space
// included, counts as blank.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v';
}

// Returns a view into `text`, so it must not outlive the string it was taken from.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only `text` is lowered, so `prefix` must be given in lower case; a text shorter than the prefix
// never matches.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         LowerAscii(text.substr(0, prefix.size())) == prefix;
}

// "name:" at the start, a URL's scheme.
bool HasScheme(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':') return true;
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' &&
        c != '.') {
      return false;
    }
  }
  return false;
}

// The value 0 to 15 of a hex digit in either case, -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes turned into their bytes; a "%" that starts none stays.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the '%': "a%2Fb" gives "a/b", while "%zz", or "%2" at
    // the end, is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      out +=
          static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      // Skips the two digits just used; the loop's ++i passes the '%'.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Both alphabets are accepted at once: '+' and '-' both give 62, '/' and '_' both 63, so standard
// and URL-safe text decode alike.
int Base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// Base64 (or its URL-safe form), blanks ignored, padding optional.
std::optional<std::string> Base64Decoded(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (const char c : text) {
    if (IsBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int digit = Base64Digit(c);
    // Once a '=' has been seen no digit may follow, and any character outside both alphabets and
    // the blanks fails the whole decode.
    if (digit < 0 || padding > 0) return std::nullopt;
    // Each digit adds 6 bits, and a byte leaves once 8 have gathered. For "TWE=", T and W make 12
    // bits, so 'M' comes out and 4 remain; E brings 10, so 'a' comes out and 2 remain, which the
    // padding covers.
    bits = (bits << 6) | static_cast<uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  // Remainders of 2 or 4 bits are dropped as padding bits; more than two '=' fail even when the
  // digits were whole.
  if (count >= 6 || padding > 2) return std::nullopt;  // a lone last digit
  return out;
}

// A path's "." and ".." segments applied; `path` starts with "/".
std::string WithoutDotSegments(std::string_view path) {
  // For "/a/b/../c", the segments gather a and b, ".." removes b, then c is added, giving "/a/c".
  // A ".." at the root removes nothing.
  std::vector<std::string_view> segments;
  size_t start = 1;
  while (true) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      // A last ".." or "." leaves an empty segment, so the result keeps its trailing slash:
      // "/a/b/.." becomes "/a/", not "/a".
      if (last) segments.push_back({});
    } else if (segment == ".") {
      if (last) segments.push_back({});
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    start = end + 1;
  }
  std::string out;
  for (const std::string_view segment : segments) {
    out += '/';
    out += segment;
  }
  return out.empty() ? "/" : out;
}

// The value of the SourceMap header, or else of X-SourceMap.
std::string HeaderReference(std::string_view raw_headers) {
  // `found` keeps the first X-SourceMap value, while a SourceMap line returns at once, so
  // SourceMap wins wherever the two appear.
  std::string found;
  for (const std::string& line : Split(raw_headers, "\r\n")) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Header names match in any case and with blanks around them; lines without a colon, such as
    // the status line, were skipped above.
    const std::string name =
        LowerAscii(TrimBlanks(std::string_view(line).substr(0, colon)));
    if (name == "sourcemap") return HeaderValue(line);
    if (name == "x-sourcemap" && found.empty()) found = HeaderValue(line);
  }
  return found;
}

// The value of a "//# sourceMappingURL=" or "//@ sourceMappingURL=" comment
// on the script's last line that is not blank.
std::string CommentReference(std::string_view script) {
  // Trimming first makes the searched line the last one that is not blank, so a script ending in
  // newlines still finds its comment.
  script = TrimBlanks(script);
  const size_t line_start = script.find_last_of('\n');
  const std::string_view line = line_start == std::string_view::npos
                                    ? script
                                    : script.substr(line_start + 1);
  constexpr std::string_view kKey = "sourceMappingURL=";
  const size_t key = line.rfind(kKey);
  if (key == std::string_view::npos) return {};
  std::string_view before = line.substr(0, key);
  while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) {
    before.remove_suffix(1);
  }
  // Needs "//#" or "//@" just before the key, spaces or tabs allowed between them: in "f(); //#
  // sourceMappingURL=app.js.map" the value is "app.js.map".
  if (before.size() < 3 || before.substr(before.size() - 3, 2) != "//" ||
      (before.back() != '#' && before.back() != '@')) {
    return {};
  }
  const std::string_view value = TrimBlanks(line.substr(key + kKey.size()));
  // So a line such as s = "//# sourceMappingURL=x"; gives nothing, because its value ends in a
  // quote.
  for (const char c : value) {
    if (IsBlank(c) || c == '"' || c == '\'') return {};
  }
  return std::string(value);
}

}  // namespace

std::string MapReference(std::string_view script,
                         std::string_view raw_headers) {
  std::string header = HeaderReference(raw_headers);
  // An empty header value counts as none, and the comment is used instead.
  return header.empty() ? CommentReference(script) : header;
}

std::string ResolveUrl(std::string_view base, std::string_view reference) {
  // A reference with its own scheme, data: included, is returned as it stands; so is any reference
  // when `base` has no "://".
  if (HasScheme(reference)) return std::string(reference);
  const size_t scheme_end = base.find("://");
  if (scheme_end == std::string_view::npos) return std::string(reference);
  const size_t path_start =
      std::min(base.find_first_of("/?#", scheme_end + 3), base.size());
  const std::string_view origin = base.substr(0, path_start);
  const std::string_view after_origin = base.substr(path_start);
  const std::string_view base_path = after_origin.substr(
      0, std::min(after_origin.find_first_of("?#"), after_origin.size()));
  const std::string_view without_fragment =
      base.substr(0, std::min(base.find('#'), base.size()));
  if (reference.substr(0, 2) == "//") {
    return std::string(base.substr(0, scheme_end + 1)) + std::string(reference);
  }
  // An empty reference names the base without its fragment; a "#..." reference replaces only the
  // fragment, and a "?..." one the query and fragment.
  if (reference.empty()) return std::string(without_fragment);
  if (reference[0] == '#') {
    return std::string(without_fragment) + std::string(reference);
  }
  if (reference[0] == '?') {
    return std::string(origin) + std::string(base_path) +
           std::string(reference);
  }
  const size_t tail_start =
      std::min(reference.find_first_of("?#"), reference.size());
  const std::string_view reference_path = reference.substr(0, tail_start);
  std::string merged;
  // The reference is not empty here and starts with neither '?' nor '#', so reference_path holds
  // at least one character when front() reads it.
  if (reference_path.front() == '/') {
    merged = reference_path;
  } else {
    // A relative path replaces the base path's last segment: "../m/app.js.map" against
    // "/js/app.js" merges to "/js/../m/app.js.map", which dot removal turns into "/m/app.js.map".
    // A base with no path counts as "/".
    const size_t slash = base_path.rfind('/');
    merged = slash == std::string_view::npos
                 ? "/"
                 : std::string(base_path.substr(0, slash + 1));
    merged += reference_path;
  }
  // The reference's own query and fragment are added after dot removal, so any ".." in them stays.
  return std::string(origin) + WithoutDotSegments(merged) +
         std::string(reference.substr(tail_start));
}

MapLink LinkFromUrl(std::string_view reference, std::string_view script_url,
                    std::string cookies) {
  MapLink link;
  reference = TrimBlanks(reference);
  // A blank reference gives a kNone link with no script recorded.
  if (reference.empty()) return link;
  link.script = script_url;
  // A data: URL is kept whole, unresolved and without cookies; only a kUrl link takes the script's
  // cookies.
  if (StartsWithNoCase(reference, "data:")) {
    link.kind = MapLink::Kind::kData;
    link.where = reference;
    return link;
  }
  link.kind = MapLink::Kind::kUrl;
  link.where = ResolveUrl(script_url, reference);
  link.cookies = std::move(cookies);
  return link;
}

MapLink LinkFromFile(std::string_view reference, const fs::path& script_file) {
  MapLink link;
  reference = TrimBlanks(reference);
  if (reference.empty()) return link;
  link.script = script_file.string();
  if (StartsWithNoCase(reference, "data:")) {
    link.kind = MapLink::Kind::kData;
    link.where = reference;
  } else if (StartsWithNoCase(reference, "http://") ||
             StartsWithNoCase(reference, "https://")) {
    link.kind = MapLink::Kind::kUrl;
    link.where = reference;
  } else {
    std::string path = StartsWithNoCase(reference, "file://")
                           ? PercentDecoded(reference.substr(7))
                           : PercentDecoded(reference);
    const fs::path named(path);
    link.kind = MapLink::Kind::kFile;
    // A relative name is joined to the directory of the script's file, not to the working
    // directory.
    link.where = named.is_absolute()
                     ? named.string()
                     : (script_file.parent_path() / named).string();
  }
  return link;
}

std::optional<std::string> DataUrlBytes(std::string_view url) {
  if (!StartsWithNoCase(url, "data:")) return std::nullopt;
  // The metadata lies between "data:" and the first comma, and everything after that comma is the
  // payload.
  const size_t comma = url.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string meta = LowerAscii(TrimBlanks(url.substr(5, comma - 5)));
  // Escapes are decoded before base64 as well, so "%2B" in a base64 payload becomes '+'.
  std::string data = PercentDecoded(url.substr(comma + 1));
  constexpr std::string_view kBase64 = ";base64";
  // Only metadata ending in ";base64", in any case and with blanks trimmed, selects base64:
  // "data:application/json;base64,e30=" gives "{}", and "data:,%7B%7D" gives "{}" through percent
  // decoding alone.
  if (meta.size() >= kBase64.size() &&
      meta.substr(meta.size() - kBase64.size()) == kBase64) {
    return Base64Decoded(data);
  }
  return data;
}

}  // namespace bramble
