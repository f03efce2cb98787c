#pragma once
// The help file as a document a browser shows. Help files are HTML whatever their name
// ends in, but desktops and browsers go by the name, and ".htc" names another type: the
// browser gets a private copy whose name ends in ".html".
#include <string>

#include "desktop_session.h"

namespace platform::processes {

// The folder for such copies: tonewise/help in $XDG_RUNTIME_DIR (the session's own
// folder) when that is an absolute path, else in $XDG_CACHE_HOME, else in $HOME/.cache.
// Empty when none of them is set.
std::string HelpCopyFolder(const EnvironmentLookup& lookup);

// `file` itself when its name ends in ".html" or ".htm" (any case); otherwise a copy of it
// in `folder`, named like it with ".html" in place of its extension. Missing folders are
// made, for this user only. The folder must be a real folder (not a symbolic link) of
// this user that nobody else may write to, and the copy replaces whatever stands at its
// name without following it. Empty, with the reason, when the copy cannot be made.
std::string HtmlDocumentFor(const std::string& file, const std::string& folder,
                            std::string& reason);

}  // namespace platform::processes
