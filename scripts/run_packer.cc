#include "scripts/run_packer.h"

#include "host/script_host.h"
#include "scripts/script_texts.h"

namespace bramble {

std::string RunPacker(ScriptHost& host, PackerEntry entry,
                      std::string_view text, ScriptError* error) {
  // Packing is the program's own work on the user's text, however big the
  // text. Unpacking evaluates the text, which is the user's code, so it
  // keeps the limits that stop a runaway script.
  host.SetLibraryWork(entry == PackerEntry::kPack);
  // Executed before every use: the user's code may have replaced its names.
  host.ExecuteStatement(PackerScript());
  std::string result;
  if (host.GetError().Number == "0") {
    result = host.Run(entry == PackerEntry::kPack ? "encode" : "uncode", text);
  }
  host.SetLibraryWork(false);
  if (error != nullptr) *error = host.GetError();
  return result;
}

}  // namespace bramble
