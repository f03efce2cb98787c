#include "hive_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "file_io.h"
#include "reg_file_format.h"

namespace platform::registry {

namespace {

std::string ProgramName() {
  return program_invocation_short_name != nullptr ? program_invocation_short_name : "tonewise";
}

// A damaged file that cannot be moved aside, or something that is no file at all, is read
// again on every call; its warning is given once per file version (a new file may get the
// inode of one removed, so its kind and times count too).
bool FirstWarningFor(const struct stat& info) {
  static std::mutex mutex;
  static std::set<std::tuple<dev_t, ino_t, mode_t, time_t, long>> warned;
  std::lock_guard<std::mutex> lock(mutex);
  return warned
      .emplace(info.st_dev, info.st_ino, info.st_mode, info.st_ctim.tv_sec, info.st_ctim.tv_nsec)
      .second;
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

// A file version is known by its device, inode, size and modification time. Files are only
// ever replaced whole, by rename, so another version has another inode, or at least another
// size or time; a version modified within the file system's timestamp granularity of our
// reading could still look the same afterwards, so versions that young are not kept.
struct Version {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  struct timespec modified = {};
  bool operator==(const Version& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

Version VersionOf(const struct stat& info) {
  return Version{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

// Long enough for the coarsest timestamps a config folder may sit on (2 s on FAT).
constexpr time_t kSettledSeconds = 3;

bool Settled(const struct stat& info) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return info.st_mtim.tv_sec + kSettledSeconds < now.tv_sec;
}

struct Parsed {
  Version version;
  std::shared_ptr<const Hive> hive;
};

std::mutex parsedMutex;
std::map<std::string, Parsed>& ParsedFiles() {
  static std::map<std::string, Parsed> files;  // by path
  return files;
}

std::shared_ptr<const Hive> KnownVersion(const std::string& path, const struct stat& info) {
  std::lock_guard<std::mutex> lock(parsedMutex);
  auto it = ParsedFiles().find(path);
  if (it == ParsedFiles().end() || !(it->second.version == VersionOf(info))) return nullptr;
  return it->second.hive;
}

void Remember(const std::string& path, const struct stat& info, std::shared_ptr<const Hive> hive) {
  std::lock_guard<std::mutex> lock(parsedMutex);
  if (Settled(info)) {
    ParsedFiles()[path] = Parsed{VersionOf(info), std::move(hive)};
  } else {
    ParsedFiles().erase(path);
  }
}

void WarnNotRegular(const std::string& path, const struct stat& info) {
  if (!FirstWarningFor(info)) return;
  std::fprintf(stderr,
               "%s: registry file %s is %s, not a regular file; reading it as empty and "
               "leaving it unchanged\n",
               ProgramName().c_str(), path.c_str(), FileKind(info.st_mode));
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

LONG HiveFile::Read(std::shared_ptr<const Hive>& out) const {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (auto known = KnownVersion(path, info)) {
      out = std::move(known);
      return ERROR_SUCCESS;
    }
  }
  std::string text;
  const int error = ReadWholeFile(path, text, &info);
  if (error == ENOENT) {
    out = std::make_shared<const Hive>();
    return ERROR_SUCCESS;
  }
  if (error == EISDIR || error == EINVAL) WarnNotRegular(path, info);
  if (error != 0) return ResultFromErrno(error, false);
  ParseResult parsed = ParseRegFile(text, rootName);
  if (parsed.ok) {
    auto hive = std::make_shared<const Hive>(std::move(parsed.hive));
    Remember(path, info, hive);
    out = std::move(hive);
    return ERROR_SUCCESS;
  }
  // Damaged: look again under the lock, where no writer can replace the file between our
  // reading it and moving it aside.
  out = std::make_shared<const Hive>();
  FileLock lock(LockPath());
  bool stuck;
  auto again = std::make_shared<Hive>();
  if (ReadOrSetAside(*again, stuck, lock.Error() == 0) == ERROR_SUCCESS) out = std::move(again);
  return ERROR_SUCCESS;
}

LONG HiveFile::Update(const Change& change) const {
  int error = MakeFolders(folder, 0700);
  if (error != 0) return ResultFromErrno(error, true);
  FileLock lock(LockPath());
  if (lock.Error() != 0) {
    if (lock.Error() == ETIMEDOUT) {
      std::fprintf(stderr,
                   "%s: registry file %s is locked by another program for over %lld ms; "
                   "left as it was, this change is not saved\n",
                   ProgramName().c_str(), path.c_str(),
                   static_cast<long long>(LockPatience().count()));
    } else if (lock.Error() == ELOOP || lock.Error() == EINVAL) {
      std::fprintf(stderr,
                   "%s: lock file %s is not a regular file of its own (%s); left as it was, "
                   "this change is not saved\n",
                   ProgramName().c_str(), LockPath().c_str(), std::strerror(lock.Error()));
    }
    return ResultFromErrno(lock.Error(), true);
  }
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
  if (error == EISDIR || error == EINVAL) WarnNotRegular(path, info);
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
