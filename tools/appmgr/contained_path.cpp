#include "contained_path.h"

namespace appmgr {

std::optional<std::string> ContainedPath(std::string_view path) {
  if (path.empty() || path.front() == '/') return std::nullopt;
  std::string cleaned;
  while (!path.empty()) {
    const std::size_t cut = path.find('/');
    const std::string_view part = path.substr(0, cut);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    if (!cleaned.empty()) cleaned.push_back('/');
    cleaned.append(part);
  }
  if (cleaned.empty()) return std::nullopt;
  return cleaned;
}

}  // namespace appmgr
