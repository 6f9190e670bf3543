#include "scripts/decoder_host.h"

#include <memory>
#include <optional>

#include "host/script_host.h"
#include "scripts/script_texts.h"
#include "text/gb18030.h"

namespace bramble {
namespace {

std::unique_ptr<ScriptHost>& DecoderHost() {
  static std::unique_ptr<ScriptHost> host;
  return host;
}

std::optional<std::string_view>& BytecodeInPlace() {
  static std::optional<std::string_view> bytecode;
  return bytecode;
}

// The decoder's host, made and given its script on first use. Null when
// that fails; `error` then says why.
ScriptHost* GetDecoderHost(ScriptError& error) {
  std::unique_ptr<ScriptHost>& host = DecoderHost();
  if (host) return host.get();
  auto made = std::make_unique<ScriptHost>();
  made->Init();
  made->SetDecoderWork();
  if (made->GetError().Number == "0" &&
      made->DefineDecoderNatives(
          WebcrackScript(), BytecodeInPlace().value_or(WebcrackBytecode()))) {
    // The script's files are UTF-8; hosts take the program's bytes.
    made->ExecuteStatement(TextFromUtf8(DecoderScript()));
  }
  error = made->GetError();
  if (error.Number != "0") {
    made->Destroy();
    return nullptr;
  }
  host = std::move(made);
  return host.get();
}

bool WasStopped(const ScriptError& error) {
  return error.Number == FormatNumber(kErrorTimedOut) ||
         error.Number == FormatNumber(kErrorOutOfMemory);
}

}  // namespace

std::string RunDecoder(std::string_view entry, std::string_view text,
                       ScriptError* error, bool library_work) {
  ScriptError record;
  std::string result;
  if (ScriptHost* host = GetDecoderHost(record)) {
    if (library_work) host->SetLibraryWork(true, true);
    result = host->RunAsync(entry, text);
    record = host->GetError();
    if (library_work) host->SetDecoderWork();
    // What a stopped run left behind stays in its global: start afresh.
    if (WasStopped(record)) ReleaseDecoderHost();
  }
  if (error != nullptr) *error = record;
  return result;
}

std::string DecoderValue(std::string_view expression) {
  std::unique_ptr<ScriptHost>& host = DecoderHost();
  return host ? host->Eval(expression) : std::string();
}

void UseWebcrackBytecode(std::optional<std::string_view> bytecode) {
  BytecodeInPlace() = bytecode;
}

void ReleaseDecoderHost() {
  std::unique_ptr<ScriptHost>& host = DecoderHost();
  if (!host) return;
  host->Destroy();
  host.reset();
}

}  // namespace bramble
