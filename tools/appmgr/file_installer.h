#pragma once
// Puts one file in place. The new content is written to a temporary file beside the
// destination, flushed to disk and renamed over it, so the destination is at every moment
// either what it was or the complete new file; a failure removes the temporary file.
#include <string>

namespace appmgr {

enum class InstallOutcome { Installed, UpToDate, Failed };

// Installs `source` as `destination`, creating missing folders (mode 0755). The file gets
// mode 0755 when the source is executable by anyone, 0644 otherwise. A destination that
// already holds the same bytes with that mode is left alone. On failure `error` says why.
InstallOutcome InstallFile(const std::string& source, const std::string& destination,
                           std::string& error);

}  // namespace appmgr
