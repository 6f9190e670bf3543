/*
 * Builds source-mapped sample scripts by running the npm-installed esbuild and terser under Node
 * in subfolders of the given folder. MakeToolSamples first writes each sample's original files,
 * then runs the tool on them. The originals recorded in each MappedScript are the texts that the
 * tool's map is expected to give back. An esbuild failure returns at once and leaves terser empty;
 * a failure of either tool lands in error as the tool's script path followed by its standard
 * error.
 */
#include "tests/cli/source_map_samples.h"

#include <fstream>

#include "tests/cli/run_program.h"

namespace bramble {
namespace {

namespace fs = std::filesystem;

const std::string kNodeModules =
    std::string(BRAMBLE_SOURCE_DIR) + "/node_modules";

void Write(const fs::path& path, const std::string& text) {
  // Makes the parent folders first, so an original such as src/util.ts can be written into a
  // folder that does not exist yet.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Runs an npm tool's script in `dir`; gives what went wrong, or "".
std::string RunTool(const std::string& script,
                    const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all = {kNodeModules + "/" + script};
  all.insert(all.end(), args.begin(), args.end());
  const ProgramOutcome outcome = RunProgram(BRAMBLE_NODE, all, "", dir);
  // Only a nonzero exit counts as failure; anything written to standard error by a run that exits
  // with 0 is dropped.
  return outcome.status == 0 ? "" : script + ": " + outcome.err;
}

}  // namespace

ToolSamples MakeToolSamples(const fs::path& folder) {
  ToolSamples samples;
  const fs::path esbuild = folder / "esbuild";
  samples.esbuild = {"esbuild/dist/app.js",
                     {{"../src/util.ts",
                       "export function add(a: number, b: number): number {\n"
                       "  return a + b;\n}\n"},
                      {"../src/main.ts",
                       "import { add } from './util';\n"
                       "const total: number = add(1, 2);\n"
                       "console.log('中文', total);\n"}}};
  for (const OriginalFile& file : samples.esbuild.originals) {
    // Names are relative to the map in dist/, so dist/../src/util.ts normalises to
    // esbuild/src/util.ts, which is where the command line below reads src/main.ts.
    Write((esbuild / "dist" / file.name).lexically_normal(), file.text);
  }
  samples.error = RunTool(
      "esbuild/bin/esbuild",
      {"src/main.ts", "--bundle", "--minify", "--sourcemap",
       "--sources-content=true", "--outfile=dist/app.js", "--log-level=error"},
      esbuild);
  // The terser sample is skipped after an esbuild failure.
  if (!samples.error.empty()) return samples;

  const fs::path terser = folder / "terser";
  samples.terser = {"terser/lib.min.js",
                    {{"lib.js",
                      "export function greet(name) {\n"
                      "  return '你好, ' + name;\n}\n"
                      "export const answer = 42;\n"}}};
  // The single original lib.js sits next to lib.min.js, so it is written straight into terser/.
  Write(terser / "lib.js", samples.terser.originals[0].text);
  samples.error =
      RunTool("terser/bin/terser",
              {"lib.js", "--module", "--compress", "--mangle", "--source-map",
               "includeSources,url='lib.min.js.map'", "-o", "lib.min.js"},
              terser);
  return samples;
}

}  // namespace bramble
