#pragma once
// Temporary folders, files, environment variables and stderr for the process tests.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "private_home.h"
#include "scoped_variable.h"

namespace processes_test {

using test_support::TempFolder;

inline void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
  chmod(path.c_str(), mode);
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits (in real time, up to a generous limit) for a file another process writes.
inline bool WaitForFile(const std::string& path) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

using test_support::ScopedVariable;

// Everything written to stderr while the object lives, read by Text().
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    saved = dup(2);
    const int file = open((folder / "stderr").c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    dup2(file, 2);
    close(file);
  }
  ~CapturedStderr() { Restore(); }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  std::string Text() {
    Restore();
    return ReadFile(folder / "stderr");
  }
  // What has been written so far, still capturing (for lines another thread writes).
  std::string SoFar() {
    std::fflush(stderr);
    return ReadFile(folder / "stderr");
  }

 private:
  void Restore() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    saved = -1;
  }
  TempFolder folder{"tw-stderr-"};
  int saved = -1;
};

}  // namespace processes_test
