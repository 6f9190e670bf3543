// Scripts with source maps that esbuild and terser (npm) make at test time,
// with the original files the maps hold.
#ifndef BRAMBLE_TESTS_CLI_SOURCE_MAP_SAMPLES_H_
#define BRAMBLE_TESTS_CLI_SOURCE_MAP_SAMPLES_H_

#include <filesystem>
#include <string>
#include <vector>

namespace bramble {

struct OriginalFile {
  std::string name;  // as the map names it, relative to the map
  std::string text;  // UTF-8
};

struct MappedScript {
  std::string script;  // the script's path under the folder
  std::vector<OriginalFile> originals;
};

struct ToolSamples {
  // esbuild: src/main.ts and src/util.ts bundled and minified into
  // dist/app.js, its map dist/app.js.map.
  MappedScript esbuild;
  // terser: lib.js minified into lib.min.js, its map lib.min.js.map.
  MappedScript terser;
  std::string error;  // why the tools failed, or empty
};

// Makes the samples under `folder` (esbuild/ and terser/).
ToolSamples MakeToolSamples(const std::filesystem::path& folder);

}  // namespace bramble

#endif  // BRAMBLE_TESTS_CLI_SOURCE_MAP_SAMPLES_H_
