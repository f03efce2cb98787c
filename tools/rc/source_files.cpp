/*
 * Looks up the files a script names and reads them whole, noting each path on the way. Both Read
 * overloads pass through the same Record call, so text and binary inputs end up in one list.
 */
#include "source_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace rc {

namespace fs = std::filesystem;

SourceFiles::SourceFiles(fs::path script, std::vector<fs::path> includeDirs)
    : script(std::move(script)) {
  // The parameter of the same name has been moved from by now, so the folder must come from the
  // member.
  searchDirs.push_back(this->script.parent_path());
  for (fs::path& dir : includeDirs) searchDirs.push_back(std::move(dir));
}

fs::path SourceFiles::Find(const std::string& name, const fs::path& fromDir) const {
  std::error_code error;
  const fs::path relative(name);
  // An absolute name is tried as it stands and skips the search folders.
  if (relative.is_absolute()) return fs::is_regular_file(relative, error) ? relative : fs::path();
  if (fs::is_regular_file(fromDir / relative, error)) return fromDir / relative;
  for (const fs::path& dir : searchDirs) {
    if (fs::is_regular_file(dir / relative, error)) return dir / relative;
  }
  return {};
}

void SourceFiles::Record(const fs::path& path) {
  std::error_code error;
  // Normalising lets "res/../a.h" and "a.h" count as one input.
  fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error) absolute = path;
  if (std::find(inputs.begin(), inputs.end(), absolute) == inputs.end()) {
    inputs.push_back(std::move(absolute));
  }
}

bool SourceFiles::Read(const fs::path& path, std::string& contents) {
  // Recorded before opening, so a file that fails to open is listed too.
  Record(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool SourceFiles::Read(const fs::path& path, std::vector<std::uint8_t>& contents) {
  std::string text;
  if (!Read(path, text)) return false;
  contents.assign(text.begin(), text.end());
  return true;
}

}  // namespace rc
