// Reading a source map with the source-map package, in a script host of its
// own: the original files it names and holds, or why it cannot be used with
// the script it came with.
#ifndef BRAMBLE_SCRIPTS_SOURCE_MAP_READER_H_
#define BRAMBLE_SCRIPTS_SOURCE_MAP_READER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// One original file: its name as the map gives it ("webpack://app/src/x.ts",
// "../src/x.ts", with "." and ".." inside it resolved), and its text unless
// the map lacks it. Both are the program's texts.
struct OriginalSource {
  std::string name;
  std::optional<std::string> content;
};

struct SourceMapReading {
  enum class Problem {
    kNone,
    kNotJson,     // detail: the JSON parser's message
    kNotAMap,     // detail: what the source-map package says is wrong
    kOtherFile,   // detail: the script the map's `file` names
    kPastScript,  // a mapping names line `mapped_line` of a shorter script
    kEngine,      // detail: the script engine's error
  };
  Problem problem = Problem::kNone;
  std::string detail;
  int64_t mapped_line = 0;
  std::vector<OriginalSource> sources;  // when there is no problem

  // The names of the sources whose text the map lacks.
  std::vector<std::string> Missing() const;
};

// Reads `map_utf8` (the map's bytes, UTF-8) for the script named
// `script_utf8` (a path or URL in UTF-8, %-escapes allowed; empty when
// unknown) of `script_lines` lines (0 when unknown). Index maps (with
// sections) are read through their sections.
SourceMapReading ReadSourceMapText(std::string_view map_utf8,
                                   std::string_view script_utf8,
                                   int64_t script_lines);

// The number of lines of a text: its line feeds and one.
int64_t LineCount(std::string_view text);

}  // namespace bramble

#endif  // BRAMBLE_SCRIPTS_SOURCE_MAP_READER_H_
