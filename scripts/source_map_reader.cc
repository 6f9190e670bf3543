/*
 * Reads a source map in a fresh script host. It loads the source-map script, then sends
 * openSourceMap a request holding the script's line count, its name and the map. It then either
 * parses the host's error into a Problem or pulls each source's name and content back with one
 * Eval each. ReadRefusal and ReadSources both fill the SourceMapReading the caller gets. The host
 * is destroyed on each path after Init.
 */
#include "scripts/source_map_reader.h"

#include <algorithm>
#include <cstdlib>

#include "host/script_host.h"
#include "scripts/script_texts.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

using Problem = SourceMapReading::Problem;

// The script's refusals are "KIND|DETAIL...".
void ReadRefusal(const std::string& message, SourceMapReading& reading) {
  // With no bar, substr(0, npos) makes the whole message the kind and the detail stays empty.
  const size_t bar = message.find('|');
  const std::string kind = message.substr(0, bar);
  const std::string detail =
      bar == std::string::npos ? std::string() : message.substr(bar + 1);
  reading.detail = detail;
  if (kind == "json") {
    reading.problem = Problem::kNotJson;
  } else if (kind == "map") {
    reading.problem = Problem::kNotAMap;
  } else if (kind == "file") {
    reading.problem = Problem::kOtherFile;
  } else if (kind == "line") {
    reading.problem = Problem::kPastScript;
    // The detail is the line number: "line|120" sets mapped_line to 120. A detail without digits
    // gives 0.
    reading.mapped_line = std::strtoll(detail.c_str(), nullptr, 10);
    reading.detail.clear();
  } else {
    reading.problem = Problem::kEngine;
    // An unknown kind keeps the whole message, bar included, as the detail.
    reading.detail = message;
  }
}

void ReadSources(ScriptHost& host, SourceMapReading& reading) {
  const int64_t count =
      std::strtoll(host.Eval("sourceCount()").c_str(), nullptr, 10);
  for (int64_t i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    OriginalSource source;
    source.name = host.Eval("sourceName(" + index + ")");
    // Content is fetched only when the script says it exists. Otherwise the optional stays unset,
    // which lets Missing tell absent text from empty text.
    if (host.Eval("sourceHasContent(" + index + ")") == "true") {
      source.content = host.Eval("sourceContent(" + index + ")");
    }
    reading.sources.push_back(std::move(source));
  }
  // The error is checked once, after all the calls; when it is set, every source gathered so far
  // is dropped.
  if (host.GetError().Number != "0") {
    reading.problem = Problem::kEngine;
    reading.detail = host.GetError().Description;
    reading.sources.clear();
  }
}

}  // namespace

std::vector<std::string> SourceMapReading::Missing() const {
  std::vector<std::string> names;
  for (const OriginalSource& source : sources) {
    if (!source.content) names.push_back(source.name);
  }
  return names;
}

int64_t LineCount(std::string_view text) {
  // An empty text counts as 1 line and "a\n" as 2.
  return std::count(text.begin(), text.end(), '\n') + 1;
}

SourceMapReading ReadSourceMapText(std::string_view map_utf8,
                                   std::string_view script_utf8,
                                   int64_t script_lines) {
  SourceMapReading reading;
  ScriptHost host;
  host.Init();
  host.SetLibraryWork(true);
  // The bundle is UTF-8; hosts take the program's bytes.
  host.ExecuteStatement(TextFromUtf8(SourceMapScript()));
  // If the package script fails to load, the map is never sent.
  if (host.GetError().Number != "0") {
    reading.problem = Problem::kEngine;
    reading.detail = host.GetError().Description;
    host.Destroy();
    return reading;
  }
  // A name on one line: the request's lines are its parts.
  std::string name = EditorUtf8ToBytes(script_utf8);
  // Line breaks in the name become spaces, so the request is the count, the name and then the map,
  // e.g. "40\napp.js\n" followed by the map's bytes.
  std::replace(name.begin(), name.end(), '\n', ' ');
  std::replace(name.begin(), name.end(), '\r', ' ');
  const std::string request = std::to_string(script_lines) + "\n" + name +
                              "\n" + EditorUtf8ToBytes(map_utf8);
  host.RunAsync("openSourceMap", request);
  if (host.GetError().Number != "0") {
    // The refusal is parsed from the error's description; sources are read only when the open
    // succeeded.
    ReadRefusal(host.GetError().Description, reading);
  } else {
    ReadSources(host, reading);
  }
  host.Destroy();
  return reading;
}

}  // namespace bramble
