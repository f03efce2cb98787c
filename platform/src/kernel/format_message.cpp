// The system's texts for the error codes the programs can meet, and the mapping from the
// host's errno values onto those codes.
#include <cerrno>
#include <cstring>
#include <string>

#include "host/utf.h"
#include "platform/kernel.h"
#include "platform/wide_string_runtime.h"

namespace {

// Codes with bit 29 set belong to applications; errno values with no code of their own are
// carried in that range so their text can still be found.
constexpr DWORD kErrnoRange = 0x20000000;

struct SystemText {
  LONG code;
  const char* text;
};

// TextFor searches this table from the top and takes the first match. A code that is not listed
// yields an empty text, which FindText reports as an error.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_READ_FAULT, "The system cannot read from the specified device."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "The program is not a valid application."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {ERROR_NO_ASSOCIATION,
     "No application is associated with the specified file for this operation."},
};

// strerror_r comes in two shapes depending on the C library's mode; both are handled.
[[maybe_unused]] const char* ErrnoText(int result, const char* buffer) {
  // Overload resolution on the type strerror_r returns picks the right version at compile time,
  // leaving the other unused. In this form the result is a status and the text is in the buffer;
  // in the other, the returned pointer is the text and need not point into the buffer.
  return result == 0 ? buffer : nullptr;
}
[[maybe_unused]] const char* ErrnoText(const char* result, const char*) { return result; }

// Undoes the packing done by ErrorFromErrno: 0x20000005 is read as errno 5. Only remainders below
// 4096 count as errno values, so 0x20001000 goes on to the table instead.
std::string TextFor(DWORD code) {
  if ((code & kErrnoRange) != 0 && (code & ~kErrnoRange) < 4096) {
    char buffer[256] = {};
    const int error = static_cast<int>(code & ~kErrnoRange);
    const char* text = ErrnoText(strerror_r(error, buffer, sizeof buffer), buffer);
    // The C library's messages come without a full stop, so one is added to match the table's
    // texts.
    return text != nullptr ? std::string(text) + "." : std::string();
  }
  for (const auto& entry : kTexts) {
    if (static_cast<DWORD>(entry.code) == code) return entry.text;
  }
  return {};
}

// The system flag is required, and any flag outside the known set makes the call fail rather than
// being ignored. The output therefore always goes to the caller's own buffer, as a request to
// allocate one is refused.
bool FlagsSupported(DWORD flags) {
  const DWORD known =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  return (flags & FORMAT_MESSAGE_FROM_SYSTEM) != 0 && (flags & ~known) == 0;
}

// `size` counts characters of type Char and must leave room for the terminator, which the result
// leaves out. "Access is denied." has 17 characters, so it needs a size of 18 and returns 17. When
// the buffer is too small it is left untouched.
template <class Char>
DWORD CopyText(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
  if (text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// The shared checks; an empty result means the call has failed and set the error.
std::string FindText(DWORD flags, DWORD messageId, const void* buffer) {
  // Taking the buffer as an untyped pointer lets both FormatMessage versions share this check. It
  // is tested for null only; CopyText checks its size.
  if (!FlagsSupported(flags) || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  std::string text = TextFor(messageId);
  if (text.empty()) SetLastError(ERROR_MR_MID_NOT_FOUND);
  return text;
}

}  // namespace

// The text is converted before its length is checked, so `size` is measured in wide characters. On
// failure the result is 0 and the error has already been set by one of the helpers.
DWORD FormatMessage(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size,
                    va_list*) {
  const std::string text = FindText(flags, messageId, buffer);
  return text.empty() ? 0 : CopyText(platform::Utf16FromUtf8(text), buffer, size);
}

// The UTF-8 text is copied as it is, so here `size` and the result count bytes, which can exceed
// the number of visible characters.
DWORD FormatMessage(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                    va_list*) {
  const std::string text = FindText(flags, messageId, buffer);
  return text.empty() ? 0 : CopyText(text, buffer, size);
}

namespace platform {

// Several errno values can share a code, as EACCES and EPERM do, so the original value cannot
// always be recovered from the result.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      // Keeps an unlisted errno value readable inside the code: 5 becomes 0x20000005, which
      // TextFor can turn back into the C library's message.
      return kErrnoRange | static_cast<DWORD>(error);
  }
}

}  // namespace platform
