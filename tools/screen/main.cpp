// tonewise-screen: says in words what a screenshot of the tuner shows.
//   tonewise-screen SHOT.png...               one line per picture
//   tonewise-screen watch DIR -- PROGRAM ...  runs PROGRAM and, while it runs, reads each
//                                             new picture in DIR, printing a line whenever
//                                             what the screen shows changes
// The tuner itself writes nothing to the terminal; its host saves the pictures when a
// host script asks for them, and this reads them as a person would.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tuner_screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int Usage() {
  std::fprintf(stderr,
               "usage: tonewise-screen SHOT.png...\n"
               "       tonewise-screen watch DIR -- PROGRAM [ARGUMENTS...]\n");
  return 2;
}

std::vector<fs::path> Pictures(const fs::path& dir) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error))
    if (entry.path().extension() == ".png") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

int Watch(const screen::TunerScreenReader& reader, const fs::path& dir, char** command) {
  pid_t child = 0;
  if (posix_spawnp(&child, command[0], nullptr, nullptr, command, environ) != 0) {
    std::fprintf(stderr, "tonewise-screen: cannot start %s\n", command[0]);
    return 127;
  }
  const auto start = std::chrono::steady_clock::now();
  std::set<fs::path> seen;
  std::string last;
  int status = 0;
  bool running = true;
  std::size_t pictures = 0;
  while (true) {
    if (running && waitpid(child, &status, WNOHANG) == child) running = false;
    for (const fs::path& path : Pictures(dir)) {
      if (seen.count(path) != 0) continue;
      screen::Image image;
      std::string error;
      // A picture still being written does not read yet; try it again next time round.
      if (!screen::LoadPng(path.string(), image, error)) {
        if (running) break;
        seen.insert(path);
        continue;
      }
      seen.insert(path);
      ++pictures;
      const std::string line = screen::Describe(reader.Read(image));
      if (line != last) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%6.2f s  %s\n", seconds, line.c_str());
        std::fflush(stdout);
        last = line;
      }
    }
    if (!running) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::printf("%zu screenshots in %s\n", pictures, dir.c_str());
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  screen::TunerScreenReader reader;
  if (!reader.Load()) {
    std::fprintf(stderr, "tonewise-screen: the tuner's artwork is missing\n");
    return 1;
  }
  if (std::string(argv[1]) == "watch") {
    if (argc < 5 || std::string(argv[3]) != "--") return Usage();
    return Watch(reader, argv[2], argv + 4);
  }
  int result = 0;
  for (int i = 1; i < argc; ++i) {
    screen::Image image;
    std::string error;
    if (!screen::LoadPng(argv[i], image, error)) {
      std::fprintf(stderr, "tonewise-screen: %s\n", error.c_str());
      result = 1;
      continue;
    }
    std::printf("%s: %s\n", argv[i], screen::Describe(reader.Read(image)).c_str());
  }
  return result;
}
