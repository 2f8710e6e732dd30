#pragma once
// Runs the built executable in a scratch directory of its own, keeping what it wrote to stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
  // A fresh directory under the system's temporary one, named after `tag` and this process.
  explicit BinaryRun(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / ("twistrel-" + std::to_string(getpid()) + "-" + tag)) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~BinaryRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  BinaryRun(const BinaryRun&) = delete;
  BinaryRun& operator=(const BinaryRun&) = delete;

  // Exit code of the binary with `args`; its stderr is kept in `errors`. `prefix` goes before the
  // binary (a wrapper such as setpriv).
  int run(const std::string& args, const std::string& prefix = "") {
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd = prefix + " " + binaryCommand() + " " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    errors = readErrors(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The binary with `args` in the background; its stderr goes to `errFile`. Returns its pid.
  pid_t start(const std::string& args, const std::filesystem::path& errFile) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string cmd = "exec " + binaryCommand() + " " + args + " >/dev/null 2>'" + errFile.string() + "'";
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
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

  std::filesystem::path dir;
  std::string errors;
};
