#pragma once
// Finding and reading the files a script names (headers, bitmaps, icons, data), and
// remembering every one of them so the build can rerun the compiler when one changes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rc {

class SourceFiles {
 public:
  SourceFiles(std::filesystem::path script, std::vector<std::filesystem::path> includeDirs);

  // `name` relative to `fromDir` (the folder of the file that names it), then to the main
  // script's folder, then to each include folder. Empty when it is in none of them.
  std::filesystem::path Find(const std::string& name, const std::filesystem::path& fromDir) const;

  // Reads a whole file and records it as an input; false when it cannot be read.
  bool Read(const std::filesystem::path& path, std::string& contents);
  bool Read(const std::filesystem::path& path, std::vector<std::uint8_t>& contents);

  const std::filesystem::path& Script() const { return script; }
  // Every file read, as absolute paths, each once, in the order first read.
  const std::vector<std::filesystem::path>& Inputs() const { return inputs; }

 private:
  void Record(const std::filesystem::path& path);

  std::filesystem::path script;
  std::vector<std::filesystem::path> searchDirs;
  std::vector<std::filesystem::path> inputs;
};

}  // namespace rc
