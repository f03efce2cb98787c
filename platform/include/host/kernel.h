#pragma once
// The kernel area's host side: what the host's main and the other areas use.
#include "platform/types.h"

namespace platform {

// Called by the host's main before the program's entry: the text GetCommandLine returns.
void SetCommandLineArguments(int argc, const char* const* argv);

// The error code for a failed host call's errno: the matching code where the handheld has
// one (ENOENT gives ERROR_FILE_NOT_FOUND, EACCES ERROR_ACCESS_DENIED, ENOEXEC
// ERROR_BAD_EXE_FORMAT ...), otherwise a code of the application range (bit 29 set)
// whose FormatMessage text is the host's own description of the errno.
DWORD ErrorFromErrno(int error);

}  // namespace platform
