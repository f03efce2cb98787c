#pragma once
// A private home for runs of the tuner: its own settings folder (config/) and runtime
// folder (run/, private as the socket folder must be), so a run never meets the user's
// settings or a tuner the user has running.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace private_home {

// A new folder /tmp/PREFIX-XXXXXX with config/ and run/ in it; empty when it cannot be made.
inline std::filesystem::path Make(const std::string& prefix) {
  std::string pattern = "/tmp/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::filesystem::path home = pattern;
  std::error_code error;
  std::filesystem::create_directories(home / "config", error);
  std::filesystem::create_directories(home / "run", error);
  std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);
  return error ? std::filesystem::path() : home;
}

// Points this process (and the programs it starts) at the home's folders.
inline void Use(const std::filesystem::path& home) {
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
}

}  // namespace private_home
