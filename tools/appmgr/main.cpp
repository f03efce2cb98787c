// tonewise-appmgr: installs the tuner for the current user from a Setup.ini, or registers
// itself as the application manager the setup launcher starts.
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "installation.h"
#include "platform/kernel.h"
#include "registration.h"
#include "setup_ini.h"

namespace {

constexpr const char* kUsage =
    "usage: tonewise-appmgr [--prefix DIR] PATH/Setup.ini\n"
    "       tonewise-appmgr --register\n"
    "Installs the files Setup.ini names under DIR (default ~/.local), or records this\n"
    "program as the application manager the setup launcher starts.\n";

struct Options {
  bool help = false;
  bool registerSelf = false;
  // Empty means not given: ParseOptions refuses an empty --prefix, and Install then falls back to
  // .local under the home folder.
  std::string prefix;
  std::string ini;
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "tonewise-appmgr: %s\n", message.c_str());
  return 1;
}

// Reads the arguments left to right and checks their combination only after the loop, so their
// order does not matter. On false, error holds the reason and options may be half filled; main
// then prints the usage and ignores them.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool prefixGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--register") {
      options.registerSelf = true;
    } else if (argument == "--prefix" || argument.starts_with("--prefix=")) {
      if (argument == "--prefix") {
        if (i + 1 == argc) {
          error = "--prefix needs a folder";
          return false;
        }
        // Steps over the folder too, or the loop would take it for the Setup.ini. The check above
        // keeps i + 1 inside argv.
        options.prefix = argv[++i];
      } else {
        // 9 is the length of "--prefix=", so "--prefix=/opt" gives "/opt".
        options.prefix = argument.substr(9);
      }
      if (options.prefix.empty()) {
        error = "--prefix needs a folder";
        return false;
      }
      prefixGiven = true;
    } else if (argument.starts_with("-") && argument != "-") {
      error = "unknown option " + std::string(argument);
      return false;
    } else if (!options.ini.empty()) {
      error = "one Setup.ini at a time";
      return false;
    } else {
      options.ini = argument;
    }
  }
  // Comes before the combination checks so that --help works without a Setup.ini. An argument the
  // loop has refused still fails.
  if (options.help) return true;
  if (options.registerSelf && (prefixGiven || !options.ini.empty())) {
    error = "--register takes nothing else";
    return false;
  }
  if (!options.registerSelf && options.ini.empty()) {
    error = "no Setup.ini given";
    return false;
  }
  return true;
}

// HOME counts only when it is an absolute path; otherwise the user database is asked. An empty
// result means no home was found, which Install reports.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// Appends the file to text in pieces of up to 16384 bytes. When a later read fails, text keeps the
// pieces already read, so use it only on true.
bool ReadText(const std::string& path, std::string& text, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      // Reached at the end of the file or on a real error; a read interrupted by a signal (EINTR)
      // goes round the loop again. The code is saved first because close may change errno.
      const int readError = got < 0 ? errno : 0;
      ::close(fd);
      if (readError != 0) error = "cannot read " + path + ": " + std::strerror(readError);
      return readError == 0;
    }
  }
}

std::string Absolute(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

int Register() {
  std::vector<char> path(4096);
  const DWORD length = GetModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A length that fills the buffer means the path was cut short, and a cut path must not be
  // registered.
  if (length == 0 || length >= path.size()) return Fail("cannot find this program's own path");
  const std::string self(path.data(), length);
  std::string error;
  if (!appmgr::RegisterManager(self, error)) return Fail(error);
  std::printf("Registered %s as the application manager\n", self.c_str());
  return 0;
}

int Install(const Options& options) {
  std::string prefix = options.prefix;
  if (prefix.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) return Fail("cannot find the home folder; give --prefix");
    prefix = home + "/.local";
  }
  // Once absolute and normalised, the prefix loses its trailing slashes, but a lone "/" stays:
  // "/opt/x/../tw/" becomes "/opt/tw".
  prefix = Absolute(prefix);
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  const std::string ini = Absolute(options.ini);

  std::string text;
  std::string error;
  if (!ReadText(ini, text, error)) return Fail(error);
  appmgr::ParseResult parsed = appmgr::ParseSetupIni(text);
  if (!parsed.ok) {
    return Fail(parsed.errorLine > 0
                    ? ini + ":" + std::to_string(parsed.errorLine) + ": " + parsed.error
                    : ini + ": " + parsed.error);
  }
  // Takes over the parsed setup, so parsed.setup must not be read after this.
  appmgr::Installation installation(std::move(parsed.setup), ini, prefix);
  return installation.Run() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tonewise-appmgr: %s\n%s", error.c_str(), kUsage);
    return 1;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return options.registerSelf ? Register() : Install(options);
}
