#include "help_viewer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "child_process.h"
#include "command_line.h"
#include "help_document.h"
#include "host/kernel.h"
#include "message_box.h"
#include "platform/kernel.h"
#include "platform/processes.h"

namespace platform::processes {
namespace {

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

std::string ProgramPath() {
  std::string path(4096, '\0');
  const DWORD length = GetModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length < path.size() ? length : 0);
  return path;
}

}  // namespace

void TellWhereHelpIs(const std::string& path, bool onDesktop) {
  std::fprintf(stderr, "Help: %s\n", path.c_str());
  std::fflush(stderr);
  if (!onDesktop) return;
  // The box waits for the user on a thread of its own: the program that asked for help
  // goes on meanwhile, as it would beside a help viewer of its own that failed.
  const std::string text =
      "The help could not be shown in a web browser.\n\nIt is in this file:\n" + path;
  try {
    std::thread([text] { ShowDesktopBox(text, "Help", MB_ICONEXCLAMATION); }).detach();
  } catch (const std::system_error&) {
    // No thread for the box: the line on stderr has to do.
  }
}

bool IsHelpViewerName(std::string_view program) {
  const std::size_t cut = program.find_last_of("/\\");
  if (cut != std::string_view::npos) program.remove_prefix(cut + 1);
  return EqualsIgnoringCase(program, "peghelp.exe") || EqualsIgnoringCase(program, "peghelp");
}

std::string FindHelpFile(std::string_view name, std::string_view programPath) {
  if (name.empty()) return {};
  if (name.front() == '/') return IsFile(std::string(name)) ? std::string(name) : std::string();
  const std::size_t cut = programPath.rfind('/');
  if (cut == std::string_view::npos) return {};
  const std::string folder(programPath.substr(0, cut));
  const std::string programName(programPath.substr(cut + 1));
  const std::string candidates[] = {
      folder + "/" + std::string(name),
      folder + "/../share/" + programName + "/" + std::string(name),
  };
  for (const std::string& candidate : candidates) {
    if (!IsFile(candidate)) continue;
    // Shown to the user and handed to a browser: without the "..".
    char resolved[PATH_MAX];
    return realpath(candidate.c_str(), resolved) != nullptr ? std::string(resolved) : candidate;
  }
  return {};
}

std::vector<std::string> HelpViewerCommand(const std::string& file,
                                           const EnvironmentLookup& lookup) {
  const char* chosen = lookup("TONEWISE_HELP_VIEWER");
  std::vector<std::string> command;
  if (chosen != nullptr && chosen[0] != '\0') {
    const SplitLine split = SplitCommandLine(chosen);
    command.push_back(split.program);
    command.insert(command.end(), split.arguments.begin(), split.arguments.end());
  } else if (DesktopReachable(lookup)) {
    command.push_back("xdg-open");
  } else {
    return {};
  }
  command.push_back(file);
  return command;
}

bool ShowHelp(std::string_view commandLine, DWORD& error) {
  const std::vector<std::string> arguments = SplitArguments(commandLine);
  if (arguments.empty()) {
    error = ERROR_INVALID_PARAMETER;
    return false;
  }
  const std::string file = FindHelpFile(arguments.front(), ProgramPath());
  if (file.empty()) {
    std::fprintf(stderr, "Help: %s not found beside the program\n", arguments.front().c_str());
    error = ERROR_FILE_NOT_FOUND;
    return false;
  }
  if (HelpViewerCommand(file, LookUpEnvironment).empty()) {
    std::fprintf(stderr, "Help: %s\n", file.c_str());  // nothing here shows a document
    return true;
  }
  // Decided now, on the caller's thread: the viewer's end may come on another.
  const bool onDesktop = DesktopReachable();
  std::string reason;
  const std::string document = HtmlDocumentFor(file, HelpCopyFolder(LookUpEnvironment), reason);
  if (document.empty()) {
    std::fprintf(stderr, "Help: no copy for the browser: %s\n", reason.c_str());
    TellWhereHelpIs(file, onDesktop);
    error = ERROR_ACCESS_DENIED;
    return false;
  }
  const std::vector<std::string> command = HelpViewerCommand(document, LookUpEnvironment);
  LaunchRequest request{command.front(), command, {}, {}};
  // An opener that starts but cannot show the document (no browser set up, say) says so
  // only by its exit status, which may come long after this call has returned.
  request.whenEnded = [document, onDesktop](DWORD status) {
    if (status != 0) TellWhereHelpIs(document, onDesktop);
  };
  int spawnError = 0;
  if (!ChildProcess::Launch(request, spawnError)) {
    TellWhereHelpIs(document, onDesktop);
    error = ErrorFromErrno(spawnError);
    return false;
  }
  return true;  // the viewer is on its own; its host thread reaps it
}

}  // namespace platform::processes
