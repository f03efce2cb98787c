#pragma once
// The list of programs registered for the wake-up event, as text: one path a line.
#include <string>
#include <string_view>
#include <vector>

namespace platform::peers {

// The paths in order; empty lines are skipped and a last line without its line break
// still counts.
std::vector<std::string> ParseWakeupList(std::string_view text);
std::string FormatWakeupList(const std::vector<std::string>& paths);

// `path` added at the end unless present; false when it was there already.
bool AddPath(std::vector<std::string>& paths, const std::string& path);
// Every line equal to `path` removed; false when there was none.
bool RemovePath(std::vector<std::string>& paths, const std::string& path);

// Changes the file under a lock shared with other programs: reads it afresh, applies
// `change` and, if it changed anything, replaces the file atomically. 0 or an errno value.
int UpdateWakeupFile(const std::string& folder, const std::string& file,
                     bool (*change)(std::vector<std::string>&, const std::string&),
                     const std::string& path);

}  // namespace platform::peers
