#include "file_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace appmgr {
namespace {

// Closes the descriptor it owns.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd; }
  bool Valid() const { return fd >= 0; }
  // Reports a failed close: for a file just written it can mean lost data.
  bool Close() {
    if (fd < 0) return true;
    const bool ok = ::close(fd) == 0;
    fd = -1;
    return ok;
  }

 private:
  int fd;
};

// The temporary file until it has been renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string pattern) : path(std::move(pattern)) {}
  ~TemporaryFile() {
    if (!kept) ::unlink(path.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int Create() { return ::mkstemp(path.data()); }
  void Keep() { kept = true; }
  std::string path;

 private:
  bool kept = false;
};

std::string Describe(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

bool ReadAll(const std::string& path, std::vector<char>& content, std::string& error) {
  FileDescriptor in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.Valid()) {
    error = Describe("cannot read", path, errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      error = Describe("cannot read", path, errno);
      return false;
    }
    content.insert(content.end(), buffer, buffer + got);
  }
}

bool WriteAll(int fd, const std::vector<char>& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool SameFile(const std::string& destination, const std::vector<char>& content, mode_t mode) {
  struct stat info;
  if (::stat(destination.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & 07777) != mode) return false;
  if (static_cast<std::size_t>(info.st_size) != content.size()) return false;
  std::vector<char> present;
  std::string ignored;
  return ReadAll(destination, present, ignored) && present == content;
}

// Makes the rename itself survive a crash.
void SyncFolder(const std::string& folder) {
  FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
}

}  // namespace

InstallOutcome InstallFile(const std::string& source, const std::string& destination,
                           std::string& error) {
  struct stat sourceInfo;
  if (::stat(source.c_str(), &sourceInfo) != 0) {
    error = Describe("cannot read", source, errno);
    return InstallOutcome::Failed;
  }
  if (!S_ISREG(sourceInfo.st_mode)) {
    error = "cannot read " + source + ": not a regular file";
    return InstallOutcome::Failed;
  }
  const mode_t mode = (sourceInfo.st_mode & 0111) != 0 ? 0755 : 0644;
  std::vector<char> content;
  if (!ReadAll(source, content, error)) return InstallOutcome::Failed;
  if (SameFile(destination, content, mode)) return InstallOutcome::UpToDate;

  const std::filesystem::path target(destination);
  const std::string folder = target.parent_path().string();
  std::error_code code;
  std::filesystem::create_directories(folder, code);
  if (code) {
    error = "cannot create the folder " + folder + ": " + code.message();
    return InstallOutcome::Failed;
  }
  struct stat targetInfo;
  if (::lstat(destination.c_str(), &targetInfo) == 0 && S_ISDIR(targetInfo.st_mode)) {
    error = "cannot install " + destination + ": a folder of that name is in the way";
    return InstallOutcome::Failed;
  }

  TemporaryFile temporary(folder + "/." + target.filename().string() + ".XXXXXX");
  FileDescriptor out(temporary.Create());
  if (!out.Valid()) {
    error = Describe("cannot write in", folder, errno);
    return InstallOutcome::Failed;
  }
  if (!WriteAll(out.Get(), content) || ::fchmod(out.Get(), mode) != 0 || ::fsync(out.Get()) != 0 ||
      !out.Close()) {
    error = Describe("cannot write", temporary.path, errno);
    return InstallOutcome::Failed;
  }
  if (::rename(temporary.path.c_str(), destination.c_str()) != 0) {
    error = Describe("cannot put in place", destination, errno);
    return InstallOutcome::Failed;
  }
  temporary.Keep();
  SyncFolder(folder);
  return InstallOutcome::Installed;
}

}  // namespace appmgr
