/*
 * Turns a help file into a document a browser will take as HTML. A file already named .html or
 * .htm is used where it is; otherwise its bytes are copied unchanged under an .html name into a
 * folder private to the user, which HelpCopyFolder picks from the environment. Failures come back
 * as an empty path with the cause in `reason`.
 */
#include "help_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform::processes {
namespace {

// A help file larger than this is not one.
constexpr off_t kMaxHelpBytes = 16 * 1024 * 1024;

bool IsAbsolute(const char* value) { return value != nullptr && value[0] == '/'; }

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), text.end() - static_cast<long>(ending.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

std::string Failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Makes every missing folder of `path` (mode 0700) and checks the last one.
bool PreparePrivateFolder(const std::string& path, std::string& reason) {
  // For /run/a/b this tries /run, /run/a and /run/a/b in turn. The search starts at 1 because the
  // leading slash would give an empty first part.
  for (std::size_t cut = path.find('/', 1);; cut = path.find('/', cut + 1)) {
    const std::string part = path.substr(0, cut);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = Failure(part, errno);
      return false;
    }
    if (cut == std::string::npos) break;
  }
  struct stat info;
  // lstat does not follow a link, so a link in the last place fails the folder test below even if
  // it leads to a folder.
  if (::lstat(path.c_str(), &info) != 0) {
    reason = Failure(path, errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    reason = path + ": is not a folder";
    return false;
  }
  // The folder must belong to the effective user and be writable by nobody else in its mode bits:
  // 0755 passes, 0775 does not.
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    reason = path + ": other users may write to it";
    return false;
  }
  return true;
}

bool ReadWhole(const std::string& path, std::string& content, std::string& reason) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the check for a
  // regular file could turn it down. O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    reason = Failure(path, errno);
    return false;
  }
  struct stat info;
  // Asked of the open descriptor, so the answer is about the very file that is read, even if the
  // path is replaced meanwhile.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxHelpBytes;
  if (!ok) reason = path + ": not a help file";
  content.clear();
  char block[16384];
  while (ok) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = Failure(path, errno);
      ok = false;
    }
    if (n <= 0) break;
    content.append(block, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

// A write may take only part of the data, so what was taken is cut off and the rest tried again: 4
// of 10 bytes written leaves 6.
bool WriteWhole(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

// The first absolute value wins, with the runtime folder before the cache folders. With none of
// them the result is empty, which HtmlDocumentFor turns down when it needs a copy.
std::string HelpCopyFolder(const EnvironmentLookup& lookup) {
  // Relative values are to be ignored, as if unset.
  if (const char* runtime = lookup("XDG_RUNTIME_DIR"); IsAbsolute(runtime)) {
    return std::string(runtime) + "/tonewise/help";
  }
  if (const char* cache = lookup("XDG_CACHE_HOME"); IsAbsolute(cache)) {
    return std::string(cache) + "/tonewise/help";
  }
  if (const char* home = lookup("HOME"); IsAbsolute(home)) {
    return std::string(home) + "/.cache/tonewise/help";
  }
  return {};
}

std::string HtmlDocumentFor(const std::string& file, const std::string& folder,
                            std::string& reason) {
  if (EndsWithIgnoringCase(file, ".html") || EndsWithIgnoringCase(file, ".htm")) return file;
  if (folder.empty() || folder.front() != '/') {
    reason = "no private folder for a copy (neither XDG_RUNTIME_DIR nor HOME is set)";
    return {};
  }
  std::string content;
  // The source is read first, so a file that cannot be read leaves no new folders behind.
  if (!ReadWhole(file, content, reason) || !PreparePrivateFolder(folder, reason)) return {};

  // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
  std::string name = file.substr(file.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // Only the last ending goes: guide.v2.hlp becomes guide.v2.html. A name whose only dot comes
  // first, such as .guide, is kept whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  const std::string target = folder + "/" + name + ".html";
  // Written under a fresh name of its own (never an existing file, never through a link)
  // and then put in place at once, so that a browser never reads half of it.
  std::string temporary = folder + "/." + name + ".XXXXXX";
  // mkostemp writes the chosen name over the X's, so `temporary` must be writable and afterwards
  // names the real file for the unlink and rename.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    reason = Failure(folder, errno);
    return {};
  }
  const bool written = WriteWhole(fd, content);
  // Saved now because the close below may overwrite errno.
  const int writeError = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.c_str());
    reason = Failure(temporary, written ? errno : writeError);
    return {};
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // The message is built before the unlink, which could change errno.
    reason = Failure(target, errno);
    ::unlink(temporary.c_str());
    return {};
  }
  return target;
}

}  // namespace platform::processes
