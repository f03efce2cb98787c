// What the program can learn about its own process: the path of its file and the
// arguments it was started with.
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include "host/kernel.h"
#include "host/utf.h"
#include "platform/kernel.h"
#include "platform/wide_string_runtime.h"

namespace {

struct CommandLine {
  std::mutex mutex;
  std::string narrow;
  std::u16string wide;
};

CommandLine& TheCommandLine() {
  static auto* line = new CommandLine;
  return *line;
}

// Quotes one argument so that the handheld's start-up code splits it back out unchanged:
// inside quotes, backslashes are literal except before a quote, where each pair stands for
// one backslash and an odd one escapes the quote.
std::string Quoted(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string out = "\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < argument.size() && argument[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i == argument.size()) {
      out.append(backslashes * 2, '\\');  // they precede the closing quote
      break;
    }
    if (argument[i] == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    out.push_back(argument[i]);
  }
  out.push_back('"');
  return out;
}

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // may have been cut short: try again with more room
  }
}

template <class Char>
DWORD CopyPath(const std::basic_string<Char>& path, Char* buffer, DWORD size) {
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (path.size() >= size) {
    std::copy_n(path.data(), size - 1, buffer);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy_n(path.data(), path.size(), buffer);
  buffer[path.size()] = 0;
  return static_cast<DWORD>(path.size());
}

}  // namespace

namespace platform {

void SetCommandLineArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined.push_back(' ');
    joined += Quoted(argv[i] != nullptr ? argv[i] : "");
  }
  CommandLine& line = TheCommandLine();
  std::lock_guard<std::mutex> lock(line.mutex);
  line.wide = Utf16FromUtf8(joined);
  line.narrow = std::move(joined);
}

}  // namespace platform

LPWSTR GetCommandLine() {
  CommandLine& line = TheCommandLine();
  std::lock_guard<std::mutex> lock(line.mutex);
  return line.wide.data();
}

LPSTR GetCommandLineA() {
  CommandLine& line = TheCommandLine();
  std::lock_guard<std::mutex> lock(line.mutex);
  return line.narrow.data();
}

DWORD GetModuleFileName(HMODULE, LPWSTR buffer, DWORD size) {
  return CopyPath(platform::Utf16FromUtf8(ExecutablePath()), buffer, size);
}

DWORD GetModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
  return CopyPath(ExecutablePath(), buffer, size);
}
