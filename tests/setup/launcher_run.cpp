/*
 * Runs programs inside a private folder tree and gives the tests small file helpers. Run waits for
 * the program it starts; what a process left running writes later is awaited by polling the file
 * through WaitUntil, which gives up after 20 seconds.
 */
#include "launcher_run.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace setup_test {

TempTree::TempTree() {
  // Without a valid home the root stays empty.
  if (home.Valid()) root = fs::canonical(home.Root()).string();
}

Result TempTree::Run(const std::vector<std::string>& arguments) const {
  return home.Run(arguments, {"TONEWISE_SCREEN=headless"});
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as empty text, so WaitForText simply keeps polling until it
  // appears.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  // Set explicitly because the umask limits a new file's mode and an overwritten file keeps its
  // old one.
  chmod(path.c_str(), mode);
}

void CopyFile(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

namespace {

template <class Done>
bool WaitUntil(Done done) {
  // The programs started here finish in milliseconds; the bound only keeps a broken run
  // from hanging the suite.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

bool WaitForFile(const std::string& path) {
  return WaitUntil([&] { return fs::exists(path); });
}

bool WaitForText(const std::string& path, const std::string& text) {
  return WaitUntil([&] { return ReadFile(path).find(text) != std::string::npos; });
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  // Advancing by one counts overlapping matches: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace setup_test
