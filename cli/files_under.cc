/*
 * Cleans the paths that a bundle or a source map gives its files, then writes the files under one
 * output folder. CleanRelativePath makes each name relative. WriteFilesUnder cleans every file's
 * name, numbers repeated names, and has MakeFolders create the folders one step at a time,
 * refusing a symbolic link or a file in the way. It then refuses a target that exists and is not a
 * plain file. Refusals are collected and the loop goes on, while an I/O failure sets *error and
 * returns only what was written until then.
 */
#include "cli/files_under.h"

#include <cctype>
#include <fstream>
#include <set>
#include <system_error>

namespace bramble {
namespace {

namespace fs = std::filesystem;

// A segment longer than this makes CleanRelativePath refuse the whole path.
constexpr size_t kLongestName = 255;

// Splits at every '/' and keeps the empty segments: "a//b/" gives "a", "", "b", "". Because the
// loop runs while start <= size, an empty path gives one empty segment.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    segments.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return segments;
}

std::string Joined(const std::vector<std::string>& segments) {
  std::string path;
  for (const std::string& segment : segments) {
    if (!path.empty()) path += '/';
    path += segment;
  }
  return path;
}

// `dir/name.js` as `dir/name~N.js`.
std::string Numbered(const std::string& path, int number) {
  // Only a dot inside the last name counts: "x.js" gives "x~2.js", "lib/a.b/c" gives "lib/a.b/c~2"
  // and ".gitignore" gives ".gitignore~2".
  const size_t slash = path.rfind('/');
  const size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = path.size();
  return path.substr(0, dot) + "~" + std::to_string(number) + path.substr(dot);
}

// Makes the folders of `relative` under dir one by one, refusing to pass a
// symbolic link or a file. Returns why not, or empty.
std::string MakeFolders(const fs::path& dir, const std::string& relative,
                        std::string* error) {
  // The loop stops before the last segment, the file's own name. An I/O failure goes to *error
  // with an empty return, so the caller must check *error before the returned reason.
  const std::vector<std::string> segments = Segments(relative);
  fs::path at = dir;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    at /= segments[i];
    std::error_code code;
    // symlink_status does not follow links, so a link to a folder counts as a link and the path is
    // refused.
    const fs::file_status status = fs::symlink_status(at, code);
    if (status.type() == fs::file_type::not_found) {
      // create_directory returns false without an error when the folder already exists, so only a
      // set code counts as a failure.
      if (!fs::create_directory(at, code) && code) {
        *error = at.string() + ": " + code.message();
        return "";
      }
    } else if (status.type() == fs::file_type::symlink) {
      return "its folder " +
             Joined({segments.begin(), segments.begin() + i + 1}) +
             " is a symbolic link";
    } else if (status.type() != fs::file_type::directory) {
      return "a file " + Joined({segments.begin(), segments.begin() + i + 1}) +
             " is where its folder belongs";
    }
  }
  return "";
}

}  // namespace

std::optional<std::string> CleanRelativePath(std::string_view named) {
  std::string path(named);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  // A scheme: letters, digits, '+', '-', '.' before "://" or ":" and a slash.
  size_t colon = path.find(':');
  if (colon != std::string::npos && colon > 0 &&
      std::isalpha(static_cast<unsigned char>(path[0]))) {
    bool scheme = true;
    for (size_t i = 0; i < colon; ++i) {
      const unsigned char c = path[i];
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') scheme = false;
    }
    if (scheme) path.erase(0, colon + 1);  // also a drive letter's "C:"
  }
  std::vector<std::string> kept;
  // A ".." before any kept name is dropped ("../../a.js" gives "a.js"); after a name it removes
  // that name ("a/../b.js" gives "b.js"); "a/../../b" climbs out and is refused.
  bool leading = true;
  for (const std::string& segment : Segments(path)) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (leading) continue;
      if (kept.empty()) return std::nullopt;  // climbs out of the folder
      kept.pop_back();
      continue;
    }
    if (segment.size() > kLongestName) return std::nullopt;
    leading = false;
    kept.push_back(segment);
  }
  if (kept.empty()) return std::nullopt;
  return Joined(kept);
}

WrittenFiles WriteFilesUnder(const fs::path& dir,
                             std::span<const NamedFile> files,
                             std::string* error) {
  WrittenFiles result;
  error->clear();
  std::error_code code;
  fs::create_directories(dir, code);
  if (code) {
    *error = dir.string() + ": " + code.message();
    return result;
  }
  // Only names written in this call are numbered: a second "a.js" becomes "a~2.js" and a third
  // "a~3.js", while a file left in dir from before is overwritten.
  std::set<std::string> taken;
  for (const NamedFile& file : files) {
    const std::optional<std::string> clean = CleanRelativePath(file.path);
    if (!clean) {
      result.refused.push_back(file.path +
                               ": it would leave the folder or names no file");
      continue;
    }
    std::string relative = *clean;
    for (int number = 2; taken.count(relative) != 0; ++number) {
      relative = Numbered(*clean, number);
    }
    const std::string why = MakeFolders(dir, relative, error);
    if (!error->empty()) return result;
    if (!why.empty()) {
      result.refused.push_back(file.path + ": " + why);
      continue;
    }
    const fs::path target = dir / relative;
    // Checked without following links, so an existing link at the file's place is refused rather
    // than written through.
    const fs::file_status status = fs::symlink_status(target, code);
    if (status.type() != fs::file_type::not_found &&
        status.type() != fs::file_type::regular) {
      result.refused.push_back(file.path + ": " + relative +
                               " is there and is no plain file");
      continue;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(),
              static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    // Checking after close also catches a failure of the final flush.
    if (!out) {
      *error = target.string() + ": could not be written";
      return result;
    }
    taken.insert(relative);
    result.written.push_back(relative);
  }
  return result;
}

}  // namespace bramble
