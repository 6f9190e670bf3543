/*
 * Runs test programs as child processes and gathers what they print. RunProgram writes the
 * standard input into a TempFolder, forks, points the child's three standard streams at files in
 * that folder and runs the program with execv. It then waits and reads the output files back with
 * ReadFileBytes; the folder and its files are removed when RunProgram returns. ShellOutput instead
 * reads a shell command's standard output through popen.
 */
#include "tests/cli/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bramble {

TempFolder::TempFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "bramble-cli-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place in the buffer and creates the folder; on failure path_
  // stays empty, which the destructor takes as nothing to remove.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name,
                                        std::string_view content) const {
  const std::filesystem::path file = path_ / name;
  // The stream is a temporary, so the file is flushed and closed before its path is returned.
  std::ofstream(file, std::ios::binary)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
  return file;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

ProgramOutcome RunProgram(const std::string& program,
                          const std::vector<std::string>& args,
                          std::string_view input,
                          const std::filesystem::path& working_dir) {
  // Files rather than pipes: no deadlock whatever the child writes.
  const TempFolder folder;
  const std::string in = folder.Write("stdin", input).string();
  const std::string out = (folder.path() / "stdout").string();
  const std::string err = (folder.path() / "stderr").string();
  // argv points into program and args, which outlive execv; building it before fork keeps the
  // child to system calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);

  ProgramOutcome outcome;
  const pid_t pid = fork();
  // When fork fails, status stays -1 and out and err stay empty.
  if (pid < 0) return outcome;
  if (pid == 0) {
    const int fds[3] = {open(in.c_str(), O_RDONLY),
                        open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                        open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
    for (int i = 0; i < 3; ++i) {
      // Descriptor i becomes standard input, output or error in turn; failing to open or redirect
      // any of them ends the child with 127 before the program runs.
      if (fds[i] < 0 || dup2(fds[i], i) < 0) _exit(127);
      close(fds[i]);
    }
    if (!working_dir.empty() && chdir(working_dir.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips atexit handlers and the stdio buffers copied by
    // fork.
    _exit(127);
  }
  int wait_status = 0;
  // A child killed by a signal leaves status at -1; 127 may mean either a setup failure above or
  // the program's own exit status.
  if (waitpid(pid, &wait_status, 0) == pid && WIFEXITED(wait_status)) {
    outcome.status = WEXITSTATUS(wait_status);
  }
  outcome.out = ReadFileBytes(out);
  outcome.err = ReadFileBytes(err);
  return outcome;
}

std::string ShellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  // Reads in 64 KiB chunks until end of file or error; the exit status from pclose is not kept.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    out.append(buffer, n);
  }
  pclose(pipe);
  return out;
}

}  // namespace bramble
