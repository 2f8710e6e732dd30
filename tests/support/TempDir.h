#pragma once
// A directory of one test's own under the system's temporary folder, removed with all it holds
// when the object goes. mkdtemp gives it a random name, so suites running at once on one machine
// (a second clone or build folder, the emulated suite beside the native one, another pid
// namespace) never share a path.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

class TempDir {
 public:
  // `tag` (a test's name, say) only helps a person find the folder; characters other than
  // letters, digits, '-' and '_' become '_'.
  explicit TempDir(const std::string& tag = "test") {
    std::string name = "twistrel-";
    for (const char c : tag.substr(0, 80))
      name += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ? c
                                                                                                                 : '_';
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!kept_) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  [[nodiscard]] std::string string() const { return path_.string(); }
  // Leaves the folder in place, for a person to look at.
  void keep() noexcept { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};
