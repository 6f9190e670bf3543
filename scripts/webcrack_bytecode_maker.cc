// Makes WebcrackBytecode at build time: compiles the webcrack script with
// the engine's library the program is built with, runs the decoder's
// entries on samples so that the functions a real run calls are compiled
// too, and writes the bytecode of all of it.
//   webcrack_bytecode_maker OUTPUT [ENTRY SAMPLE]...
// ENTRY is a function of the decoder's script ("unpackText",
// "unminifyText", ...) and SAMPLE a file of UTF-8 code it runs on.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/script_host.h"
#include "scripts/script_texts.h"
#include "text/gb18030.h"

namespace {

bool Fail(const std::string& what) {
  std::fprintf(stderr, "webcrack_bytecode_maker: %s\n", what.c_str());
  return false;
}

bool Make(int argc, char** argv) {
  bramble::ScriptHost host;
  host.Init();
  host.SetDecoderWork();
  host.RecordWebcrackBytecode();
  if (host.GetError().Number != "0" ||
      !host.DefineDecoderNatives(bramble::WebcrackScript()) ||
      host.ExecuteStatement(bramble::TextFromUtf8(bramble::DecoderScript())) !=
          0) {
    return Fail("the decoder's script does not start: " +
                host.GetError().Description);
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string entry = argv[i];
    std::ifstream in(argv[i + 1], std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    if (sample.empty()) return Fail(std::string("no sample in ") + argv[i + 1]);
    // 还原 runs with the limits of library work, as its command gives it.
    if (entry == "unminifyText") host.SetLibraryWork(true, true);
    host.RunAsync(entry, bramble::TextFromUtf8(sample));
    host.SetDecoderWork();
    if (host.GetError().Number != "0") {
      return Fail(entry + " on " + argv[i + 1] + ": " +
                  host.GetError().Description);
    }
  }
  if (bramble::ScriptHost::LastWebcrackOrigin() !=
      bramble::WebcrackOrigin::kSource) {
    return Fail("no sample loaded webcrack");
  }
  // Without bytecode (the engine's library has no build id to tag it
  // with), the program compiles webcrack's text as it would with bytecode
  // it refuses.
  const std::string bytecode = host.FinishWebcrackBytecode();
  if (bytecode.empty()) {
    std::fprintf(stderr,
                 "webcrack_bytecode_maker: the engine made no bytecode; "
                 "webcrack will be compiled from its text on each run\n");
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << bytecode;
  out.close();
  if (!out) return Fail(std::string("cannot write ") + argv[1]);
  host.Destroy();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr,
                 "usage: webcrack_bytecode_maker OUTPUT [ENTRY SAMPLE]...\n");
    return 2;
  }
  return Make(argc, argv) ? 0 : 1;
}
