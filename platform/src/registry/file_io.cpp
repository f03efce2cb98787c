#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>
#include <thread>

namespace platform::registry {

namespace {

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd(fd) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd; }
  // Closes now, reporting the error a delayed write may surface here.
  int Close() {
    const int result = ::close(fd);
    fd = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd;
};

int WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int SyncFolder(const std::string& folder) {
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return errno;
  return ::fsync(dir.Get()) == 0 ? 0 : errno;
}

// A temporary file is named after its file, a dot and six letters or digits that
// mkostemp puts in place of the X's.
constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr std::size_t kTemporaryTail = 6;

bool IsTemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 1 + kTemporaryTail || !name.starts_with(base) ||
      name[base.size()] != '.') {
    return false;
  }
  for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// A writer killed between making its temporary file and renaming it leaves the file
// behind. Temporaries exist only while their writer holds the lock we now hold, so every
// one found here is such a leftover; without this they would pile up with each crash.
void RemoveLeftoverTemporaries(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name, base)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& out, struct stat* info, std::size_t limit) {
  out.clear();
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) return errno;
  struct stat st;
  if (::fstat(file.Get(), &st) != 0) return errno;
  if (info != nullptr) *info = st;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    if (static_cast<std::size_t>(n) > limit - out.size()) {
      out.clear();
      return EFBIG;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

const char* FileKind(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

int ReplaceFileAtomically(const std::string& folder, const std::string& path,
                          std::string_view content) {
  RemoveLeftoverTemporaries(path);
  std::string temporary = path + kTemporarySuffix;
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return errno;
  int error = WriteAll(file.Get(), content);
  if (error == 0 && ::fsync(file.Get()) != 0) error = errno;
  if (error == 0) error = file.Close();
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return error;
  }
  return SyncFolder(folder);
}

int RenameDurably(const std::string& folder, const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  // The rename has happened either way; a failed flush only makes it less certain to
  // survive a crash, which is no reason to report the move as not done.
  SyncFolder(folder);
  return 0;
}

int MakeFolders(const std::string& path, mode_t mode) {
  for (std::size_t end = 1; end <= path.size(); ++end) {
    if (end < path.size() && path[end] != '/') continue;
    const std::string part = path.substr(0, end);
    struct stat st;
    if (::stat(part.c_str(), &st) == 0) continue;
    if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return errno;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

namespace {
std::mutex patienceMutex;
std::chrono::milliseconds patience{5000};
}  // namespace

std::chrono::milliseconds LockPatience() {
  std::lock_guard<std::mutex> lock(patienceMutex);
  return patience;
}

void SetLockPatience(std::chrono::milliseconds value) {
  std::lock_guard<std::mutex> lock(patienceMutex);
  patience = value;
}

FileLock::FileLock(const std::string& path) {
  // A link in the lock's place could make us create or lock a file elsewhere: never follow.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
  // A folder we may read but not write still lets us wait for writers that can.
  if (fd < 0 && errno != ELOOP) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    error = errno;
    return;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = errno;
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    error = EINVAL;
    return;
  }
  // Another holder may keep the lock for ever (stopped in a debugger, hung): wait a few
  // seconds at most, looking again at growing intervals.
  const auto deadline = std::chrono::steady_clock::now() + LockPatience();
  auto interval = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      error = errno;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      error = ETIMEDOUT;
      return;
    }
    std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(interval, deadline - now));
    interval = std::min(interval * 2, std::chrono::milliseconds(50));
  }
}

FileLock::~FileLock() {
  if (fd >= 0) ::close(fd);  // releases the lock
}

}  // namespace platform::registry
