#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace TestSupport {

// A fresh folder of its own under the system's temporary folder (crumble-<label>-XXXXXX, made by
// mkdtemp, so two test runs on one machine never share it), removed with everything in it when
// the object goes away.
class TempFolder {
 public:
  explicit TempFolder(std::string_view label = "test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("crumble-" + std::string(label) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace TestSupport
