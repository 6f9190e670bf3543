// Times the decoder's javascript-obfuscator step in one process, for
// bench/bench.py: decoder_bench INPUT OUTPUT RUNS [ENTRY]; ENTRY is the
// decoder's function to call ("deobfuscate" unless given, e.g.
// "unbundleText" for 拆包). Prints, one per line,
// "load S" (the first call, on a one-line text: the deobfuscator's script
// is loaded then), "first S" and "best S" (the first and the best of RUNS
// calls on INPUT) and writes the decoded text to OUTPUT.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/script_error.h"
#include "scripts/decoder_host.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: decoder_bench INPUT OUTPUT RUNS [ENTRY]\n");
    return 2;
  }
  const char* entry = argc == 5 ? argv[4] : "deobfuscate";
  std::ifstream in(argv[1], std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  const int runs = std::atoi(argv[3]);
  bramble::ScriptError error;

  auto started = std::chrono::steady_clock::now();
  bramble::RunDecoder(entry, "var a = 1;", &error);
  std::printf("load %.3f\n",
              Seconds(std::chrono::steady_clock::now() - started));

  std::string output;
  double best = 0;
  for (int i = 0; i < runs; ++i) {
    started = std::chrono::steady_clock::now();
    output = bramble::RunDecoder(entry, input, &error);
    const double took = Seconds(std::chrono::steady_clock::now() - started);
    if (error.Number != "0") {
      std::fprintf(stderr, "decoder_bench: %s\n", error.Description.c_str());
      return 1;
    }
    if (i == 0) std::printf("first %.3f\n", took);
    if (i == 0 || took < best) best = took;
  }
  std::printf("best %.3f\n", best);
  std::ofstream(argv[2], std::ios::binary) << output;
  bramble::ReleaseDecoderHost();
  return 0;
}
