#pragma once
// Runs the built executable in a scratch directory of its own, keeping what it wrote to stderr.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

// The shell words that start the built executable: through the emulator when cross-compiled.
inline std::string binaryCommand() { return std::string(TWISTREL_EMULATOR) + "'" + TWISTREL_BINARY + "'"; }

// The same as separate arguments, for starting it without a shell (TWISTREL_EMULATOR holds each
// word in single quotes).
inline std::vector<std::string> binaryArgv() {
  std::vector<std::string> words;
  const std::string emulator = TWISTREL_EMULATOR;
  std::size_t open = emulator.find('\'');
  while (open != std::string::npos) {
    const std::size_t close = emulator.find('\'', open + 1);
    words.push_back(emulator.substr(open + 1, close - open - 1));
    open = emulator.find('\'', close + 1);
  }
  words.emplace_back(TWISTREL_BINARY);
  return words;
}

struct BinaryRun {
  // A fresh directory of its own (TempDir), named after `tag`.
  explicit BinaryRun(const std::string& tag) : scratch(tag), dir(scratch.path()) {}

  // Exit code of the binary with `args`; its stderr is kept in `errors`. `prefix` goes before the
  // binary (a wrapper such as setpriv).
  int run(const std::string& args, const std::string& prefix = "") {
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd = prefix + " " + binaryCommand() + " " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    errors = readErrors(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  struct Start {
    std::string prefix;        // goes before the binary (env VAR=value ...)
    std::vector<int> ignored;  // signals it starts with ignored, as a shell leaves them for a background job
  };
  // Root reads and writes any file: a prefix for run() that starts the binary without those
  // rights, so files' own permissions hold.
  static std::string asUser() {
    return geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search,-fowner" : "";
  }

  // The binary with `args` in the background; its stderr goes to `errFile`. Returns its pid. It
  // starts with SIGINT and SIGTERM at their defaults, whatever this process has (a suite started
  // in the background of a shell ignores SIGINT), except those in `how.ignored`.
  pid_t start(const std::string& args, const std::filesystem::path& errFile, const Start& how = {}) {
    const std::string cmd = "exec " + how.prefix + " " + binaryCommand() + " " + args + " >/dev/null 2>'" +
                            errFile.string() + "'";
    const pid_t pid = fork();
    if (pid == 0) {
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      for (const int sig : how.ignored) signal(sig, SIG_IGN);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }
  // Whether the started binary is still running (not exited, not a zombie waiting to be reaped).
  static bool running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
  }
  // Polls `errFile` (up to ~20 s) until it holds `text`.
  static bool waitFor(const std::filesystem::path& errFile, const std::string& text) {
    for (int i = 0; i < 400; ++i) {
      if (readErrors(errFile).find(text) != std::string::npos) return true;
      usleep(50 * 1000);
    }
    return false;
  }
  // Exit code of a started binary (-1 when it did not exit normally).
  static int finish(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string readErrors(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  TempDir scratch;
  std::filesystem::path dir;  // scratch's path
  std::string errors;
};
