#pragma once
// The stand-in for the handheld's help viewer: shows a help file in the desktop's browser,
// or names it on the terminal where there is no desktop.
#include <string>
#include <string_view>
#include <vector>

#include "desktop_session.h"
#include "platform/types.h"

namespace platform::processes {

// True for the viewer's program name, "PegHelp.exe" in any case, with or without a folder
// (either separator) or the ".exe".
bool IsHelpViewerName(std::string_view program);

// The absolute path of the help file `name`: as given when absolute, else beside the
// program at `programPath`, else in <program's folder>/../share/<program file name>/.
// Empty when none of them is a file.
std::string FindHelpFile(std::string_view name, std::string_view programPath);

// The command that shows `file`: TONEWISE_HELP_VIEWER split like a command line with the
// file appended, else `xdg-open file` on a reachable desktop. Empty: print the path.
std::vector<std::string> HelpViewerCommand(const std::string& file,
                                           const EnvironmentLookup& lookup);

// Shows the help file named by the first argument of `commandLine` as an HTML document
// (help_document.h) and does not wait. False with the handheld's error code in `error`
// when the file is missing, no copy can be made or the viewer cannot be started. When the
// viewer cannot be started or ends unsuccessfully, the user is told where the help is.
bool ShowHelp(std::string_view commandLine, DWORD& error);

// "Help: PATH" on stderr and, `onDesktop`, a message box naming the file, which leaves the
// caller free at once.
void TellWhereHelpIs(const std::string& path, bool onDesktop);

}  // namespace platform::processes
