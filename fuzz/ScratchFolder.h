#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

// A folder of this fuzzing process's own for the files a target writes before reading them
// back, in memory (/dev/shm) where the system has it.
inline std::filesystem::path FuzzScratchFolder(const std::string& name) {
  const char* shm = "/dev/shm";
  const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("crumble-fuzz-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}
