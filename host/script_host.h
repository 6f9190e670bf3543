// A script host: one script namespace (its own global object) in the
// process's script engine, with the operations the rest of the program uses
// to execute code, evaluate expressions, call functions and read the last
// error. Texts in and out are the program's byte strings (code page 936);
// an argument is taken up to its first NUL byte.
#ifndef BRAMBLE_HOST_SCRIPT_HOST_H_
#define BRAMBLE_HOST_SCRIPT_HOST_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/console_output.h"
#include "host/script_error.h"

namespace bramble {

// Where the decoder's host took the deobfuscator's script from when it last
// loaded it (ScriptHost::DefineDecoderNatives).
enum class WebcrackOrigin { kNone, kBytecode, kSource };

class ScriptHost {
 public:
  ScriptHost();
  virtual ~ScriptHost();
  ScriptHost(const ScriptHost&) = delete;
  ScriptHost& operator=(const ScriptHost&) = delete;

  // Creates the namespace and sets the language to "JScript". When the
  // engine cannot be set up the host stays inert and every call reports an
  // error record saying so.
  void Init();

  // Readies the host for the user's code, as the run commands run it: the
  // namespace gets a `console`, and a script that the namespace refuses
  // only because it declares again a top-level let, const or class name of
  // an earlier script (or such a name over an earlier var or function)
  // runs in a namespace started afresh instead. Call after Init.
  void OpenToUserCode();
  // Starts a new bound (kConsoleLineLimit lines) and forgets console output
  // that nobody took.
  void StartConsoleBound();
  // The console's output since the last take; the bound goes on.
  ConsoleOutput TakeConsoleOutput();

  // Releases the namespace. Later calls behave as on an inert host.
  virtual void Destroy();
  // A second host that shares this host's namespace.
  virtual std::unique_ptr<ScriptHost> Copy() const;
  virtual ScriptError GetError() const;
  // With `set`, anything but exactly "JScript" becomes "VBScript" (written
  // back into `language`) and is recorded; returns the language in force.
  virtual std::string Language(std::string& language, bool set);
  virtual std::string Eval(std::string_view expression);
  virtual int ExecuteStatement(std::string_view statement);
  virtual std::string Run(std::string_view name, std::string_view arg1 = {},
                          std::string_view arg2 = {},
                          std::string_view arg3 = {},
                          std::string_view arg4 = {},
                          std::string_view arg5 = {});
  virtual std::string RunWithNumbers(std::string_view name,
                                     std::string_view arg1, int32_t arg2,
                                     int32_t arg3, std::string_view arg4,
                                     std::string_view arg5);
  // As Run, with the result as the bytes of its UTF-16LE units.
  virtual std::string RunBytes(std::string_view name,
                               std::string_view arg1 = {},
                               std::string_view arg2 = {},
                               std::string_view arg3 = {},
                               std::string_view arg4 = {},
                               std::string_view arg5 = {});
  // Calls the global function `name` with `arg`. When it gives a promise,
  // runs the engine's promise jobs until it settles: the fulfilled value is
  // the result, a rejection becomes the error record (Description holds its
  // message). All of it under the usual time and memory limits.
  std::string RunAsync(std::string_view name, std::string_view arg);
  // For the decoder's own host, never the user's: defines
  // brambleSandbox(code), which runs code in a fresh global of its own under
  // a 2 s limit and gives JSON.stringify of its value (a failure or a stop
  // throws an Error; promise jobs the code leaves behind are stopped when
  // they come to run), and brambleLoadWebcrack(), which executes
  // `webcrack_script` (UTF-8, kept by the caller for the host's lifetime) in
  // this namespace on its first call only. `webcrack_bytecode`, when not
  // empty, is that script compiled ahead by this engine's library (see
  // RecordWebcrackBytecode; kept as long as the script): the script is then
  // taken from it, unless the engine refuses it, and compiled from its text
  // otherwise. Returns false, with the error recorded, when that fails.
  bool DefineDecoderNatives(std::string_view webcrack_script,
                            std::string_view webcrack_bytecode = {});
  // Where brambleLoadWebcrack() took the script from when it last loaded it.
  static WebcrackOrigin LastWebcrackOrigin();
  // For the tool that makes the bytecode at build time: the next
  // brambleLoadWebcrack() compiles the text, and from then on the engine
  // records the bytecode of the script and of each of its functions that
  // runs (a function's bytecode is otherwise made on its first call). After
  // the runs that should be recorded, FinishWebcrackBytecode gives it all,
  // or the empty text when nothing was recorded or the engine failed.
  void RecordWebcrackBytecode();
  std::string FinishWebcrackBytecode();
  // Whether the host runs the program's own script library on the user's
  // text rather than the user's code: such runs get limits that scale with
  // the machine instead of those that stop runaway scripts.
  // With `big_tree`, the work builds a tree of the whole text that lives to
  // its end (RunLimits::big_tree).
  void SetLibraryWork(bool library_work, bool big_tree = false);
  // Whether the host runs the decoder, which runs each piece of the text it
  // decodes in a sandbox with a short limit of its own: its own work gets
  // more time than a user's script, and the same memory.
  void SetDecoderWork();
  // Replaces the time limit of the current limits, for a run that another
  // bound (memory) must end whatever the machine's speed.
  void SetTimeLimit(std::chrono::seconds limit);

  // Starts the namespace afresh.
  virtual int Reset();
  virtual int AddCode(std::string_view code);

  struct State;  // engine-side state, shared by copies

 private:
  explicit ScriptHost(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace bramble

#endif  // BRAMBLE_HOST_SCRIPT_HOST_H_
