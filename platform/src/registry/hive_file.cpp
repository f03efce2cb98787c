#include "hive_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>

#include "file_io.h"
#include "reg_file_format.h"

namespace platform::registry {

namespace {

std::string ProgramName() {
  return program_invocation_short_name != nullptr ? program_invocation_short_name : "tonewise";
}

// A damaged file that cannot be moved aside is read again on every call; its warning is
// given once per file version.
bool FirstWarningFor(const struct stat& info) {
  static std::mutex mutex;
  static std::set<std::pair<dev_t, ino_t>> warned;
  std::lock_guard<std::mutex> lock(mutex);
  return warned.emplace(info.st_dev, info.st_ino).second;
}

// A name beside `path` that no file has yet: <path>.damaged-YYYYMMDD-HHMMSS[-n].
std::string AsideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  struct tm local;
  char stamp[32] = "unknown";
  if (::localtime_r(&now, &local) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  }
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  struct stat st;
  for (int n = 2; ::lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

LONG ResultFromErrno(int error, bool writing) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_OUTOFMEMORY;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    default:
      return writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
  }
}

HiveFile::HiveFile(std::string folder, std::string fileName, std::string rootName)
    : folder(std::move(folder)), rootName(std::move(rootName)) {
  path = this->folder + "/" + fileName;
}

LONG HiveFile::Read(Hive& out) const {
  std::string text;
  const int error = ReadWholeFile(path, text);
  if (error == ENOENT) {
    out = Hive();
    return ERROR_SUCCESS;
  }
  if (error != 0) return ResultFromErrno(error, false);
  ParseResult parsed = ParseRegFile(text, rootName);
  if (parsed.ok) {
    out = std::move(parsed.hive);
    return ERROR_SUCCESS;
  }
  // Damaged: look again under the lock, where no writer can replace the file between our
  // reading it and moving it aside.
  out = Hive();
  FileLock lock(LockPath());
  bool stuck;
  Hive again;
  if (ReadOrSetAside(again, stuck, lock.Error() == 0) == ERROR_SUCCESS) out = std::move(again);
  return ERROR_SUCCESS;
}

LONG HiveFile::Update(const Change& change) const {
  int error = MakeFolders(folder, 0700);
  if (error != 0) return ResultFromErrno(error, true);
  FileLock lock(LockPath());
  if (lock.Error() != 0) return ResultFromErrno(lock.Error(), true);
  Hive hive;
  bool stuck;
  LONG result = ReadOrSetAside(hive, stuck, true);
  if (result != ERROR_SUCCESS) return result;
  if (stuck) return ERROR_ACCESS_DENIED;
  bool changed = false;
  result = change(hive, changed);
  if (result != ERROR_SUCCESS || !changed) return result;
  error = ReplaceFileAtomically(folder, path, FormatRegFile(hive, rootName));
  return ResultFromErrno(error, true);
}

LONG HiveFile::ReadOrSetAside(Hive& out, bool& stuck, bool locked) const {
  stuck = false;
  out = Hive();
  std::string text;
  struct stat info;
  const int error = ReadWholeFile(path, text, &info);
  if (error == ENOENT) return ERROR_SUCCESS;
  if (error != 0) return ResultFromErrno(error, false);
  ParseResult parsed = ParseRegFile(text, rootName);
  if (parsed.ok) {
    out = std::move(parsed.hive);
    return ERROR_SUCCESS;
  }
  // Without the lock a writer could replace the file between our reading and renaming
  // it, and its good file would be the one moved aside.
  const std::string aside = locked ? AsideName(path) : std::string();
  const int moveError = locked ? RenameDurably(folder, path, aside) : ENOLCK;
  if (moveError == 0) {
    std::fprintf(
        stderr, "%s: registry file %s is damaged (line %d: %s); kept as %s, starting empty\n",
        ProgramName().c_str(), path.c_str(), parsed.line, parsed.problem.c_str(), aside.c_str());
    return ERROR_SUCCESS;
  }
  stuck = true;
  if (FirstWarningFor(info)) {
    std::fprintf(stderr,
                 "%s: registry file %s is damaged (line %d: %s) and cannot be moved aside "
                 "(%s); reading it as empty and leaving it unchanged\n",
                 ProgramName().c_str(), path.c_str(), parsed.line, parsed.problem.c_str(),
                 std::strerror(moveError));
  }
  return ERROR_SUCCESS;
}

}  // namespace platform::registry
