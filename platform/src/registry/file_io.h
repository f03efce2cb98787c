#pragma once
// The few file operations the registry files need: whole-file reads, atomic and durable
// replacement, folder creation and an advisory lock shared with other processes.
// Failures are errno values (0 = success).
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::registry {

// ENOENT when the file does not exist. The file is opened without blocking and read only
// when it is a regular file: a folder gives EISDIR, anything else (a named pipe, a device,
// a socket) EINVAL, so a pipe put in a file's place cannot stall the reader. More than
// `limit` bytes give EFBIG. `info`, when given, receives the status of what was opened.
int ReadWholeFile(const std::string& path, std::string& out, struct stat* info = nullptr,
                  std::size_t limit = SIZE_MAX);

// What kind of thing `mode` is, for messages: "a folder", "a named pipe" ...
const char* FileKind(mode_t mode);

// Writes `content` to a temporary file beside `path`, flushes it to the disk, renames it
// over `path` and flushes the folder, so a reader sees the old file or the new one, never
// a mixture, and the new one survives a crash once this returns. The caller holds the
// file's lock (a FileLock on `path` + ".lock"): temporaries beside `path` that writers
// killed before their rename left behind are removed first.
int ReplaceFileAtomically(const std::string& folder, const std::string& path,
                          std::string_view content);

// Renames `from` to `to` and flushes the folder (best effort once the rename is done).
int RenameDurably(const std::string& folder, const std::string& from, const std::string& to);

// Creates `path` and any missing folders above it, each with `mode`.
int MakeFolders(const std::string& path, mode_t mode);

// How long a FileLock waits for another holder before it gives up (5 s unless changed).
std::chrono::milliseconds LockPatience();
void SetLockPatience(std::chrono::milliseconds patience);

// An exclusive lock on `path` (created when missing), held for the object's lifetime.
// Locks taken through separate objects exclude each other, also within one process.
// The lock file is opened without following a symbolic link (ELOOP) and must be a regular
// file (EINVAL); a lock another holder keeps longer than LockPatience() gives ETIMEDOUT.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // 0 when the lock is held.
  int Error() const { return error; }

 private:
  int fd = -1;
  int error = 0;
};

}  // namespace platform::registry
