// The original files behind a loaded script, from its source map.
#ifndef BRAMBLE_COMMANDS_SOURCE_MAP_COMMANDS_H_
#define BRAMBLE_COMMANDS_SOURCE_MAP_COMMANDS_H_

#include <string>
#include <string_view>

namespace bramble {

class Workbench;
struct LoadedSourceMap;

// 原始文件: replaces the editor's text with the original files that the
// source map of the last load holds (its sourcesContent), each headed by a
// comment line with its name ("// ==> webpack://app/src/main.ts"), in one
// undo step; the output box names the files the map lacks. With no map, or
// one that is no valid JSON, no source map, or the map of another script,
// the text stays and the output box says why.
void ShowOriginalSources(Workbench& window);

// The output line of a load whose script's map has arrived:
// "发现 source map：N 个原始文件", or why the map cannot be used.
std::string SourceMapArrivedText(const LoadedSourceMap& map);

// The output line of a load whose script's map could not be read.
std::string SourceMapFailureText(std::string_view reason);

}  // namespace bramble

#endif  // BRAMBLE_COMMANDS_SOURCE_MAP_COMMANDS_H_
