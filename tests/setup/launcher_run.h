#pragma once
// What the launcher tests share: a private temporary tree (home, configuration and runtime
// folders inside it), running a program there as a separate process, and waiting for a
// file that a program nobody waits for writes.
#include <sys/types.h>

#include <string>
#include <vector>

#include "private_home.h"

namespace setup_test {

using Result = test_support::Finished;

// A private home, named by its real path, since the launcher reports its own real path.
class TempTree {
 public:
  TempTree();

  const std::string& Root() const { return root; }
  std::string Home() const { return root + "/home"; }
  std::string Config() const { return root + "/config"; }
  // Points this process at the tree until the tree goes.
  void Use() { home.Use(); }

  // Runs `argv` with a clean environment pointing into this tree, the screen headless;
  // waits for it and collects its output.
  Result Run(const std::vector<std::string>& argv) const;

 private:
  test_support::PrivateHome home{"tw-setup"};
  std::string root;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content, mode_t mode = 0644);
// Copies the file with its mode, making the folders on the way.
void CopyFile(const std::string& from, const std::string& to);
// True once `path` exists, false when it has not appeared within a generous while.
bool WaitForFile(const std::string& path);
// True once the file holds `text`, false when it has not within a generous while.
bool WaitForText(const std::string& path, const std::string& text);
// How many times `part` occurs in `text`.
int Count(const std::string& text, const std::string& part);

}  // namespace setup_test
