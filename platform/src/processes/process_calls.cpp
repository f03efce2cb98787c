// CreateProcess and GetExitCodeProcess: the handle-based adapters over ChildProcess and
// the help viewer. The wide forms convert to UTF-8 and take the narrow path.
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "child_process.h"
#include "command_line.h"
#include "help_viewer.h"
#include "host/kernel.h"
#include "host/utf.h"
#include "platform/processes.h"
#include "platform/wide_string_runtime.h"

using platform::processes::ChildProcess;

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The handheld tells a missing file from a missing folder on its way; the host says
// ENOENT for both.
DWORD ErrorForLaunch(int error, const std::string& program) {
  if (error == ENOENT) {
    // Only a name with a slash can be missing its folder. For "/opt/x/tool" the cut is at 6, and
    // if "/opt/x" is no folder the answer is ERROR_PATH_NOT_FOUND; a bare name goes on to the
    // plain errno mapping.
    const std::size_t cut = program.rfind('/');
    // With the only slash at 0, as in "/tool", the substring would be empty and stat would fail on
    // it, so the root is named outright.
    if (cut != std::string::npos && !IsFolder(cut == 0 ? "/" : program.substr(0, cut))) {
      return ERROR_PATH_NOT_FOUND;
    }
  }
  return platform::ErrorFromErrno(error);
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Both CreateProcess forms end here with UTF-8 text. An absent string is kept apart from an empty
// one, because whether an application name was given decides how the command line is read.
BOOL Start(std::optional<std::string> applicationName, std::optional<std::string> commandLine,
           DWORD creationFlags, LPVOID environment, std::string currentDirectory,
           LPPROCESS_INFORMATION processInformation) {
  // A request for flags or a separate environment is refused rather than dropped, before anything
  // is started.
  if (creationFlags != 0 || environment != nullptr) return Fail(ERROR_INVALID_PARAMETER);
  if (!applicationName && !commandLine) return Fail(ERROR_INVALID_PARAMETER);

  if (applicationName && platform::processes::IsHelpViewerName(*applicationName)) {
    // ShowHelp gives back no child, so the caller's structure is cleared and holds no handles or
    // ids, even on success.
    if (processInformation != nullptr) *processInformation = {};
    DWORD error = ERROR_SUCCESS;
    if (!platform::processes::ShowHelp(commandLine.value_or(""), error)) return Fail(error);
    return TRUE;
  }

  platform::processes::LaunchRequest request;
  request.workingFolder = std::move(currentDirectory);
  if (applicationName) {
    // The handheld's form: the command line holds the arguments only.
    request.program = *applicationName;
    // The program's own name comes first in argv, and in this form the command line lacks it:
    // "tool" with "-v" becomes "tool", "-v".
    request.argv.push_back(*applicationName);
    for (std::string& argument : platform::processes::SplitArguments(commandLine.value_or(""))) {
      request.argv.push_back(std::move(argument));
    }
  } else {
    auto split = platform::processes::SplitCommandLine(*commandLine);
    // Copied before the next line moves the string away; the name is needed for the launch and
    // again for ErrorForLaunch.
    request.program = split.program;
    request.argv.push_back(std::move(split.program));
    for (std::string& argument : split.arguments) request.argv.push_back(std::move(argument));
  }

  int error = 0;
  auto child = ChildProcess::Launch(request, error);
  if (!child) return Fail(ErrorForLaunch(error, request.program));
  if (processInformation != nullptr) {
    const auto id = static_cast<DWORD>(child->Id());
    // The one child is added twice, so the process and thread fields are each filled by a call of
    // their own, while both ids carry the same number.
    processInformation->hProcess = platform::kernel::AddHandle(child);
    processInformation->hThread = platform::kernel::AddHandle(child);
    processInformation->dwProcessId = id;
    processInformation->dwThreadId = id;
  }
  return TRUE;
}

std::optional<std::string> Narrow(LPCSTR text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<std::string> Narrow(LPCWSTR text) {
  return text != nullptr ? std::optional<std::string>(platform::Utf8FromUtf16(text)) : std::nullopt;
}

}  // namespace

BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment,
                   LPCSTR currentDirectory, LPSTARTUPINFOA,
                   LPPROCESS_INFORMATION processInformation) {
  return Start(Narrow(applicationName), Narrow(commandLine), creationFlags, environment,
               Narrow(currentDirectory).value_or(""), processInformation);
}

BOOL CreateProcess(LPCWSTR applicationName, LPCWSTR commandLine, LPSECURITY_ATTRIBUTES,
                   LPSECURITY_ATTRIBUTES, BOOL, DWORD creationFlags, LPVOID environment,
                   LPCWSTR currentDirectory, LPSTARTUPINFOW,
                   LPPROCESS_INFORMATION processInformation) {
  return Start(Narrow(applicationName), Narrow(commandLine), creationFlags, environment,
               Narrow(currentDirectory).value_or(""), processInformation);
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto child = platform::kernel::FindHandleAs<ChildProcess>(process);
  // The handle is judged before the pointer: with both bad the caller gets ERROR_INVALID_HANDLE.
  if (!child) return Fail(ERROR_INVALID_HANDLE);
  if (exitCode == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  *exitCode = child->ExitCode();
  return TRUE;
}
