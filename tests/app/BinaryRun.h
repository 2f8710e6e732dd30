#pragma once
// Runs the built executable in a scratch directory of its own, keeping what it wrote to stderr.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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
    const std::string cmd = prefix + " '" + TWISTREL_BINARY + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    errors = readErrors(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The binary with `args` in the background; its stderr goes to `errFile`. Returns its pid.
  pid_t start(const std::string& args, const std::filesystem::path& errFile) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string cmd = std::string("exec '") + TWISTREL_BINARY + "' " + args + " >/dev/null 2>'" + errFile.string() + "'";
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
