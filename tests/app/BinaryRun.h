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

  // Exit code of the binary with `args`; its stderr is kept in `errors`.
  int run(const std::string& args) {
    const std::filesystem::path err = dir / "stderr.txt";
    const std::string cmd = binaryCommand() + " " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir;
  std::string errors;
};
