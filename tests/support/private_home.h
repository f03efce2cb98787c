#pragma once
// Folders of a test's own. A TempFolder is a fresh folder under /tmp that goes, with all it
// holds, when the object goes. A PrivateHome is one laid out as a home for the host's files,
// so that a test, and every program it starts, meets neither the user's settings nor a
// tuner the user has running:
//   ROOT/home     HOME
//   ROOT/config   XDG_CONFIG_HOME: the registry files and the wake-up list, in tonewise/
//                 (not made here: the host makes it, owner-only)
//   ROOT/run      XDG_RUNTIME_DIR, owner-only as the socket folder must be
// A program can be run there as its own process, with an environment of nothing else.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scoped_variable.h"

namespace test_support {

class TempFolder {
 public:
  // /tmp/PREFIX-XXXXXX; Valid() is false when it could not be made.
  explicit TempFolder(const std::string& prefix = "tw-test") {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty() && !keep_) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Valid() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Leaves the folder behind, for a look at what a failed test left.
  void Keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

// What a program run in a home did.
struct Finished {
  int exitCode = -1;  // 128 + the signal for a program killed by one
  std::string out;
  std::string err;
};

class PrivateHome {
 public:
  explicit PrivateHome(const std::string& prefix) : folder_(prefix) {
    if (!folder_.Valid()) return;
    std::error_code error;
    std::filesystem::create_directory(Home(), error);
    if (!error) std::filesystem::create_directory(Config(), error);
    if (!error) std::filesystem::create_directory(Run(), error);
    if (!error) {
      std::filesystem::permissions(Run(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
    }
    valid_ = !error;
  }
  // Puts back the variables Use changed, the last changed first.
  ~PrivateHome() {
    while (!used_.empty()) used_.pop_back();
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  bool Valid() const { return valid_; }
  const std::filesystem::path& Root() const { return folder_.Path(); }
  std::filesystem::path Home() const { return Root() / "home"; }
  std::filesystem::path Config() const { return Root() / "config"; }
  std::filesystem::path Run() const { return Root() / "run"; }
  // Where the host keeps the registry files and the wake-up list.
  std::filesystem::path Settings() const { return Config() / "tonewise"; }

  // Points this process, and the programs it starts, at the home's folders until the home
  // goes.
  void Use() {
    for (const auto& [name, value] : Variables()) {
      used_.push_back(std::make_unique<ScopedVariable>(name, value));
    }
  }
  // The same as "NAME=value" entries, for a program started with an environment of its own.
  std::vector<std::string> Environment() const {
    std::vector<std::string> entries;
    for (const auto& [name, value] : Variables()) entries.push_back(name + "=" + value);
    return entries;
  }

  // The variables that point there, with their values.
  std::vector<std::pair<std::string, std::string>> Variables() const {
    return {{"HOME", Home().string()},
            {"XDG_CONFIG_HOME", Config().string()},
            {"XDG_RUNTIME_DIR", Run().string()}};
  }

  void Keep() { folder_.Keep(); }

  // Runs `argv` and waits for it. Its environment holds the home's variables, `extra`
  // ("NAME=value"), PATH=/usr/bin:/bin and the sanitizers' options, and nothing else; its
  // output and errors are collected through files in the home.
  Finished Run(const std::vector<std::string>& argv,
               const std::vector<std::string>& extra = {}) const {
    const std::string out = (Root() / "stdout").string();
    const std::string err = (Root() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& a : args) argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = Environment();
    env.insert(env.end(), extra.begin(), extra.end());
    env.push_back("PATH=/usr/bin:/bin");
    // A sanitizer build needs its options in the child too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Finished finished;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      finished.err = "cannot start " + args[0];
      return finished;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished.out = Contents(out);
    finished.err = Contents(err);
    return finished;
  }

 private:
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempFolder folder_;
  bool valid_ = false;
  std::vector<std::unique_ptr<ScopedVariable>> used_;
};

}  // namespace test_support
