#pragma once
// Starting other programs, and the message box.
//
// CreateProcess comes in two forms, told apart by whether a program name is given:
// - Program named (the handheld's form): `commandLine` holds the arguments only. The name
//   "PegHelp.exe" (any case, with or without a folder or ".exe") is the help viewer: its
//   first argument names a help file, which is shown in the desktop's browser (see below).
// - Program null (the desktop's form): the first token of `commandLine` is the program and
//   the rest are its arguments, split by the rules of the handheld's start-up code (written
//   out in command_line.h of this area).
// A program token holding a '/' is run from that path; a bare name is looked up in PATH.
// The command line is only read, never written, and may be of any length.
//
// On success the process and thread handles are kernel handles: both become signalled
// when the child ends, so WaitForSingleObject works on either, and each is closed with
// CloseHandle. On this host a child's first thread lives exactly as long as the child, so
// both handles name the same object and dwThreadId equals dwProcessId. A child nobody
// waits for is still reaped when it ends. On failure FALSE, with GetLastError giving
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND (a folder of the path is missing),
// ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT and the like, each with a FormatMessage text.
//
// The help viewer: the file is looked for as given when it is an absolute path, otherwise
// beside the program (the folder of GetModuleFileName), then in <that folder>/../share/
// <program file name>/, as an installation under a prefix lays it out. It is opened with
// the command in TONEWISE_HELP_VIEWER (split like a command line, the document's absolute
// path appended) when that is set; otherwise with `xdg-open` when a display is reachable
// (DISPLAY or WAYLAND_DISPLAY set, TONEWISE_SCREEN not "headless"); otherwise
// "Help: <absolute path>" is written on stderr. The document handed over is the file
// itself when its name ends in ".html" or ".htm", else a copy named "<name>.html" in
// $XDG_RUNTIME_DIR/tonewise/help/ (or $XDG_CACHE_HOME/tonewise/help/, or
// ~/.cache/tonewise/help/): desktops go by the name, and help files are HTML. Nobody waits
// for the viewer; when it cannot be started or ends with a non-zero status, "Help: <path>"
// goes to stderr and, on a desktop, a message box names the file (without holding up the
// caller).
//
// MessageBox shows a desktop message box with one OK button and returns IDOK once it is
// dismissed. Without a reachable display (or with TONEWISE_SCREEN=headless), or when the
// desktop refuses the box, "<caption>: <text>" goes to stderr instead and IDOK is returned
// at once. Only the OK button is offered, whatever button set `type` asks for.
#include "platform/dialogs.h"  // IDOK
#include "platform/kernel.h"
#include "platform/types.h"

// Filled by the caller with `cb` = sizeof and every other field zero; only `cb` is read,
// and nothing here depends on it. STARTUPINFO is the narrow form the desktop programs use.
struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  BYTE* lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using STARTUPINFO = STARTUPINFOA;
using LPSTARTUPINFOA = STARTUPINFOA*;
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Security attributes and handle inheritance are accepted and ignored (the kernel handles
// are not the host's file descriptors). Creation flags and an environment block are not
// supported: anything but 0 and null gives ERROR_INVALID_PARAMETER. `currentDirectory`,
// when given, is the child's working folder. `startupInfo` and `processInformation` may
// be null; without the latter no handles are made.
BOOL CreateProcess(LPCWSTR applicationName, LPCWSTR commandLine,
                   LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                   BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                   LPPROCESS_INFORMATION processInformation);
BOOL CreateProcess(LPCSTR applicationName, LPCSTR commandLine,
                   LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                   BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                   LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                   LPPROCESS_INFORMATION processInformation);

// STILL_ACTIVE while the child runs, then its exit status; a child killed by a signal
// reports 128 + the signal's number, as the shells do.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

constexpr UINT MB_OK = 0x00;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;

// A null text shows as empty, a null caption as "Error". The owner window is not used:
// the box belongs to the desktop, not to the handheld's screen.
int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
