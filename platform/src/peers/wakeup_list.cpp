/*
 * Converts the wake-up list between text and a vector of paths, and edits it on disk.
 * UpdateWakeupFile parses the text, applies a change such as AddPath or RemovePath, and formats
 * the result back. Both report whether they changed anything, and that decides whether the file is
 * written.
 */
#include "wakeup_list.h"

#include <algorithm>

#include "host/config_files.h"

namespace platform::peers {

std::vector<std::string> ParseWakeupList(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line break `end` is npos and substr takes all that is left, so "a\n\nb" gives a
    // and b.
    const std::string_view line = text.substr(0, end);
    if (!line.empty()) paths.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return paths;
}

std::string FormatWakeupList(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& p : paths) {
    text += p;
    text += '\n';
  }
  return text;
}

bool AddPath(std::vector<std::string>& paths, const std::string& path) {
  if (std::find(paths.begin(), paths.end(), path) != paths.end()) return false;
  paths.push_back(path);
  return true;
}

bool RemovePath(std::vector<std::string>& paths, const std::string& path) {
  const auto before = paths.size();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
  return paths.size() != before;
}

int UpdateWakeupFile(const std::string& folder, const std::string& file,
                     bool (*change)(std::vector<std::string>&, const std::string&),
                     const std::string& path) {
  return registry::UpdateConfigFile(folder, file, [&](std::string& text) {
    std::vector<std::string> paths = ParseWakeupList(text);
    // False leaves the text as it was, so adding a path twice does not rewrite the file.
    if (!change(paths, path)) return false;
    text = FormatWakeupList(paths);
    return true;
  });
}

}  // namespace platform::peers
