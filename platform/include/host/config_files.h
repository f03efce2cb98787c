#pragma once
// The host's configuration folder, which holds the registry files and the host's own files
// beside them (the wake-up list), and the way every file there is read and changed: a
// reader never sees half a file, and programs changing one file at the same time never
// lose each other's changes.
#include <functional>
#include <string>

namespace platform::registry {

// $XDG_CONFIG_HOME/tonewise, or ~/.config/tonewise when the variable is unset or not an
// absolute path. Read afresh on every call, so a changed variable takes effect at the next
// use. Empty when there is no home folder to be found.
std::string ConfigFolder();

// The whole of the regular file at `path`: 0, or an errno value. ENOENT when there is no
// such file; EISDIR or EINVAL when something else is in its place (neither opening nor
// reading waits on it), and then `kind`, when given, says what: "a folder", "a named
// pipe" ...
int ReadConfigFile(const std::string& path, std::string& text, std::string* kind = nullptr);

// Changes the file at `path` in `folder` (made, with owner-only access, when missing) under
// a lock shared with other programs: reads it afresh (a missing file reads as empty),
// applies `change` and, when `change` reports a change, replaces the file atomically with
// the changed text. 0 or an errno value.
int UpdateConfigFile(const std::string& folder, const std::string& path,
                     const std::function<bool(std::string& text)>& change);

}  // namespace platform::registry
