#pragma once
// Paths from Setup.ini must stay inside the folder they are relative to.
#include <optional>
#include <string>
#include <string_view>

namespace appmgr {

// The path cleaned of "." parts and repeated or trailing slashes, or nothing when it is
// empty, absolute, or has a ".." part (which could lead out of the folder).
std::optional<std::string> ContainedPath(std::string_view path);

}  // namespace appmgr
