#pragma once
// The handheld's kernel calls: events, threads, waits, sleep, the tick count, the module
// path, the command line and error codes. Handles name objects in one kernel table (see
// kernel_object.h); a null, closed or made-up handle makes a call fail with
// ERROR_INVALID_HANDLE, never crash. Every time-out and sleep runs on platform::clock.
#include <concepts>
#include <cstdarg>

#include "platform/errors.h"
#include "platform/types.h"

// Security attributes are accepted (and ignored) where the calls take them; only null is
// ever passed.
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

// The handheld's priority scale: 0 is the highest, 3 normal, 7 the lowest.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

constexpr DWORD MAX_PATH = 260;

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF;

// Events. Names are not supported: a named event is created unnamed.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState,
                   LPCWSTR name);
// The narrow form. A template so that a literal NULL name picks the wide form above
// instead of being ambiguous between the two.
template <class Name>
requires std::same_as<Name, const char*> || std::same_as<Name, char*> HANDLE
CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, Name /*name*/) {
  return CreateEvent(attributes, manualReset, initialState, static_cast<LPCWSTR>(nullptr));
}
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Threads. The stack size is the host's default whatever is asked; `threadId` may be null.
// Null on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize, LPTHREAD_START_ROUTINE entry,
                    LPVOID parameter, DWORD flags, DWORD* threadId);
// The suspend count before the call, or 0xFFFFFFFF on failure.
DWORD ResumeThread(HANDLE thread);
// Best effort on the host; FALSE only for a bad handle or a level outside 0..7.
BOOL SetThreadPriority(HANDLE thread, int priority);
// The level last set (THREAD_PRIORITY_ERROR_RETURN for a bad handle).
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE while the thread runs, then the value its entry routine returned.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
DWORD GetCurrentThreadId();

// Waits on events and threads. A time-out of 0 looks without blocking. Wait-any reports
// WAIT_OBJECT_0 + the lowest signalled index and takes only that object's signal;
// waitAll is not supported (WAIT_FAILED, ERROR_INVALID_PARAMETER).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// TRUE on success. Closing a thread's handle leaves the thread running; an object lives
// until its last handle is closed and nothing waits on it any more.
BOOL CloseHandle(HANDLE handle);

void Sleep(DWORD milliseconds);
// Host clock milliseconds, wrapping at 2^32.
DWORD GetTickCount();

// Per thread; failing calls set it.
DWORD GetLastError();
void SetLastError(DWORD error);

// The real path of the program file in the host's form ('/' separators). There is one
// module, the program, whatever `module` says. Returns the length; when the buffer is too
// small, `size` - 1 characters and a terminator are written, `size` is returned and the
// error is ERROR_INSUFFICIENT_BUFFER. 0 on failure.
DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size);
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

// The arguments the program was started with, without the program's own name, joined by
// single spaces; an argument with a space, tab or quote (or an empty one) is quoted the
// way the handheld's start-up code splits it again. Empty for a start without arguments.
LPWSTR GetCommandLine();
// The narrow form (a separate name: an overload cannot differ by result alone).
LPSTR GetCommandLineA();

// The system's text for an error code (FORMAT_MESSAGE_FROM_SYSTEM; source, language and
// arguments ignored). Returns the characters written, without the terminator; 0 when the
// code has no text (ERROR_MR_MID_NOT_FOUND) or the buffer is too small
// (ERROR_INSUFFICIENT_BUFFER).
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                    DWORD size, va_list* arguments);
DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                    DWORD size, va_list* arguments);
