// Writing files that a bundle or a source map names into one output folder,
// and never outside it, whatever their names say.
#ifndef BRAMBLE_CLI_FILES_UNDER_H_
#define BRAMBLE_CLI_FILES_UNDER_H_

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// One file to write: its path as the bundle or map names it, and its bytes.
struct NamedFile {
  std::string path;
  std::string bytes;
};

struct WrittenFiles {
  // The relative paths written, in the order of the files.
  std::vector<std::string> written;
  // "<named path>: <why>" for each file not written.
  std::vector<std::string> refused;
};

// A named path cleaned to a relative one that stays inside the output folder:
// backslashes read as slashes; a scheme (`webpack://`), a drive letter, the
// leading '/' and '../' segments and the '.' segments dropped; 'a/../b'
// resolved. nullopt when it still leaves the folder or names no file.
std::optional<std::string> CleanRelativePath(std::string_view named);

// Writes each file under dir, making the folders it needs. The second of two
// files that clean to the same path is renamed (`x~2.js`); a path that would
// leave dir, or that meets a symbolic link or a file where a folder belongs,
// is refused and named. Nothing is written outside dir. On an I/O failure
// sets *error and stops.
WrittenFiles WriteFilesUnder(const std::filesystem::path& dir,
                             std::span<const NamedFile> files,
                             std::string* error);

}  // namespace bramble

#endif  // BRAMBLE_CLI_FILES_UNDER_H_
