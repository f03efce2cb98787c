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
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "folder_watch.h"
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

// The failure guard of a wait for another process: far longer than any of them takes.
inline constexpr std::chrono::seconds kWaitLimit{20};

// Waits (in real time, up to a generous limit) for a file another process writes into a
// folder that is already there.
inline bool WaitForFile(const std::string& path) {
  tw_e2e::FolderWatch watch(std::filesystem::path(path).parent_path().string());
  return watch.WaitUntil([&] { return std::filesystem::exists(path); },
                         std::chrono::steady_clock::now() + kWaitLimit);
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
  // Waits (up to a generous limit) until what has been written so far, still capturing,
  // satisfies `enough`: for lines another thread writes. Whether it did.
  bool WaitUntil(const std::function<bool(const std::string&)>& enough) {
    return watch.WaitUntil([&] { return enough(ReadFile(folder / "stderr")); },
                           std::chrono::steady_clock::now() + kWaitLimit);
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
  tw_e2e::FolderWatch watch{folder.Path().string(), tw_e2e::FolderWatch::Wake::OnEveryWrite};
  int saved = -1;
};

}  // namespace processes_test
