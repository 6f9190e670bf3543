/*
 * Turns the source map kept from the latest load into output lines and, for the 原始文件 command, into
 * editor text. SourceMapArrivedText and ShowOriginalSources each parse the stored map bytes again
 * with ReadSourceMapText, checked against the script's name and line count, so nothing parsed is
 * kept between calls. ProblemText gives the message for each problem kind. JoinedSources builds
 * the editor text and NameList the list of files without content, and OneLine keeps every name on
 * a single line.
 */
#include "commands/source_map_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/busy_cursor.h"
#include "commands/editor_text.h"
#include "commands/output_log.h"
#include "commands/workbench.h"
#include "scripts/source_map_reader.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

using Problem = SourceMapReading::Problem;

// Starts each line that ShowOriginalSources writes to the output box.
constexpr char kCommandPrefix[] = "原始文件：";

// Why a map cannot be used, for the output box; empty when it can.
std::string ProblemText(const SourceMapReading& reading, int64_t lines) {
  const std::string& detail = reading.detail;
  switch (reading.problem) {
    case Problem::kNone:
      return {};
    case Problem::kNotJson:
      return TextFromUtf8("source map 不是有效的 JSON：") + detail;
    case Problem::kNotAMap:
      return TextFromUtf8("source map 无效：") + detail;
    case Problem::kOtherFile:
      return TextFromUtf8("source map 不属于这个脚本：它的 file 是 ") + detail;
    case Problem::kPastScript:
      return TextFromUtf8("source map 不属于这个脚本：它映射到第 " +
                          std::to_string(reading.mapped_line) +
                          " 行，脚本只有 " + std::to_string(lines) + " 行");
    case Problem::kEngine:
      return TextFromUtf8("source map 读取出错：") + detail;
  }
  // Reached only for a problem value not listed above, which then counts as no problem.
  return {};
}

// A name on the one line of its heading.
std::string OneLine(std::string name) {
  // Both breaks become blanks, so "a\r\nb" turns into "a  b" and a heading "// ==> name" stays one
  // comment line.
  std::replace(name.begin(), name.end(), '\n', ' ');
  std::replace(name.begin(), name.end(), '\r', ' ');
  return name;
}

// The files that have a text, one after another, each under its heading.
std::string JoinedSources(const std::vector<OriginalSource>& sources) {
  std::string text;
  for (const OriginalSource& source : sources) {
    // A source without content gets no heading at all.
    if (!source.content) continue;
    // The separator goes before the second and later files only, so the text opens with the first
    // heading.
    if (!text.empty()) text += '\n';
    text += "// ==> " + OneLine(source.name) + "\n";
    text += *source.content;
    // Each file is made to end in a line break, so the next separator leaves exactly one blank
    // line between files.
    if (!text.empty() && text.back() != '\n') text += '\n';
  }
  return text;
}

// Comma-separated names on one line; {"a.ts", "b\nc.ts"} gives "a.ts, b c.ts".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += OneLine(name);
  }
  return list;
}

}  // namespace

std::string SourceMapArrivedText(const LoadedSourceMap& map) {
  const SourceMapReading reading =
      ReadSourceMapText(map.bytes, map.script_name, map.script_lines);
  if (reading.problem != Problem::kNone) {
    return ProblemText(reading, map.script_lines);
  }
  // The count includes sources whose content the map lacks.
  return TextFromUtf8("发现 source map：" +
                      std::to_string(reading.sources.size()) + " 个原始文件");
}

std::string SourceMapFailureText(std::string_view reason) {
  return TextFromUtf8("source map 读取失败：") + std::string(reason);
}

void ShowOriginalSources(Workbench& window) {
  const std::string prefix = TextFromUtf8(kCommandPrefix);
  // Null until the window's first load.
  const LoadState* loads = window.command_state().loads.get();
  if (loads == nullptr || !loads->source_map.present) {
    AppendOutput(window,
                 prefix + TextFromUtf8("没有载入 source map：先用读取载入"
                                       "一个带 source map 的脚本"));
    return;
  }
  const LoadedSourceMap& map = loads->source_map;
  BusyCursor busy(map.bytes.size());
  // Read again on every click, from the bytes of the latest load.
  const SourceMapReading reading =
      ReadSourceMapText(map.bytes, map.script_name, map.script_lines);
  if (reading.problem != Problem::kNone) {
    AppendOutput(window, prefix + ProblemText(reading, map.script_lines));
    return;
  }
  const std::vector<std::string> missing = reading.Missing();
  // With 5 sources of which 2 lack content, 3 files go to the editor and a second line names the
  // other 2.
  const size_t present = reading.sources.size() - missing.size();
  // When no source has content the editor keeps its text; with a map listing no sources neither
  // line is written.
  if (present > 0) {
    SetEditorText(window.editor(), JoinedSources(reading.sources));
    AppendOutput(window,
                 prefix + TextFromUtf8(std::to_string(present) + " 个文件"));
  }
  if (!missing.empty()) {
    AppendOutput(window,
                 prefix +
                     TextFromUtf8("source map 没有这些文件的内容（" +
                                  std::to_string(missing.size()) + " 个）：") +
                     NameList(missing));
  }
}

}  // namespace bramble
