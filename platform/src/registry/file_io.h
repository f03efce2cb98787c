#pragma once
// The few file operations the registry files need: whole-file reads, atomic and durable
// replacement, folder creation and an advisory lock shared with other processes.
// Failures are errno values (0 = success).
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform::registry {

// ENOENT when the file does not exist. `info`, when given, receives the file's status.
int ReadWholeFile(const std::string& path, std::string& out, struct stat* info = nullptr);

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

// An exclusive lock on `path` (created when missing), held for the object's lifetime.
// Locks taken through separate objects exclude each other, also within one process.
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
