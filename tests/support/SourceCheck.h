#pragma once
// Runs one of the source checks in scripts/ over a source tree: its exit code and what it printed.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

struct Checked {
  int code = -1;
  std::string output;
};

// `script` is the name in scripts/, `root` the tree it checks.
inline Checked runSourceCheck(const std::string& script, const std::filesystem::path& root) {
  const TempDir scratch(script);
  const std::filesystem::path out = scratch / "output.txt";
  const std::string cmd = std::string("bash '") + TWISTREL_SOURCE_DIR + "/scripts/" + script + "' '" + root.string() +
                          "' >'" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::ifstream in(out);
  Checked c{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
  return c;
}
