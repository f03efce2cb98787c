#include "installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "file_installer.h"

namespace appmgr {

Installation::Installation(SetupDescription setup, std::string iniPath, std::string prefix)
    : setup(std::move(setup)),
      iniPath(std::move(iniPath)),
      iniFolder(std::filesystem::path(this->iniPath).parent_path().string()),
      prefix(std::move(prefix)) {}

std::string Installation::SourcePath(const InstallEntry& entry) const {
  return iniFolder + "/" + entry.source;
}

void Installation::Complain(int line, const std::string& message) const {
  if (line > 0) {
    std::fprintf(stderr, "tonewise-appmgr: %s:%d: %s\n", iniPath.c_str(), line, message.c_str());
  } else {
    std::fprintf(stderr, "tonewise-appmgr: %s\n", message.c_str());
  }
}

namespace {

// `path` with every link and "." or ".." resolved, or empty when it cannot be.
std::string Resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out = real;
  std::free(real);
  return out;
}

}  // namespace

bool Installation::SourcesPresent() const {
  bool present = true;
  const std::string folder = Resolved(iniFolder.empty() ? "." : iniFolder);
  for (const InstallEntry& entry : setup.files) {
    const std::string path = SourcePath(entry);
    struct stat info;
    // A package installs its own files: a link among them, or a folder link that leads
    // out of the package, would install whatever it points at (another user's private
    // file, with the package's permissions).
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      Complain(entry.line, path + " is a symbolic link; a source must be a file of the package");
      present = false;
      continue;
    }
    if (const std::string real = Resolved(path);
        !real.empty() && (folder.empty() || !real.starts_with(folder + "/"))) {
      Complain(entry.line, path + " leads to " + real + ", outside the folder of " + iniPath);
      present = false;
      continue;
    }
    if (::stat(path.c_str(), &info) != 0) {
      Complain(entry.line, errno == ENOENT ? "the file " + path + " is missing"
                                           : "cannot read " + path + ": " + std::strerror(errno));
      present = false;
    } else if (!S_ISREG(info.st_mode)) {
      Complain(entry.line, path + " is not a regular file");
      present = false;
    } else if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
               fd < 0) {
      Complain(entry.line, "cannot read " + path + ": " + std::strerror(errno));
      present = false;
    } else {
      ::close(fd);
    }
  }
  return present;
}

bool Installation::Run() {
  if (!SourcesPresent()) {
    Complain(0, "nothing was installed");
    return false;
  }
  const std::size_t total = setup.files.size();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < total; ++i) {
    const InstallEntry& entry = setup.files[i];
    const std::string destination = prefix + "/" + entry.destination;
    std::string error;
    const InstallOutcome outcome = InstallFile(SourcePath(entry), destination, error);
    if (outcome == InstallOutcome::Failed) {
      std::fflush(stdout);
      Complain(entry.line, error);
      Complain(0, std::to_string(i) + " of " + std::to_string(total) +
                      " files are in place; the installation is incomplete");
      return false;
    }
    if (outcome == InstallOutcome::Installed) ++changed;
    std::printf("%s %s (%zu/%zu)\n",
                outcome == InstallOutcome::Installed ? "Installed" : "Up to date",
                destination.c_str(), i + 1, total);
    std::fflush(stdout);
  }
  std::printf(changed > 0 ? "%s %s installed under %s\n" : "%s %s is already installed under %s\n",
              setup.name.c_str(), setup.version.c_str(), prefix.c_str());
  return true;
}

}  // namespace appmgr
