#pragma once
// Tells the moment something happens in a folder: a file appears, so a test can strike
// while a program is in the middle of writing it, or a file another program writes is
// there, so a test can go on at once instead of looking again and again.
#include <chrono>
#include <functional>
#include <string>

namespace tw_e2e {

class FolderWatch {
 public:
  enum class Wake {
    // A file is made, written and closed, or renamed into the folder: the ways a file
    // arrives whole (a picture or a store is written under another name and renamed).
    OnArrival,
    // Also every write, for a file that grows while it stays open (a captured stderr).
    OnEveryWrite,
  };
  explicit FolderWatch(const std::string& folder, Wake wake = Wake::OnArrival);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool Valid() const { return fd >= 0; }

  // Waits until a file whose name `wanted` accepts is created, for up to `timeoutMs`, or
  // until `endFd` has something to read (the end of the program that would make it, as a
  // test_support::ProcessEnd gives it; -1 for none). False when none came.
  bool WaitForCreation(const std::function<bool(const std::string&)>& wanted, int timeoutMs,
                       int endFd = -1);
  // Waits until `holds` is true, looking at it again after each change in the folder,
  // until `deadline` or until `endFd` has something to read (`holds` then gets one last
  // look). Whether it held. The watch is made before the test looks first, so no change
  // goes unseen between a look and the wait.
  bool WaitUntil(const std::function<bool()>& holds, std::chrono::steady_clock::time_point deadline,
                 int endFd = -1);
  // Forgets what has happened so far.
  void Drain();

 private:
  int fd = -1;
};

// Whether `name` is a temporary file the store makes beside `file` while replacing it:
// `file` followed by a dot and six letters or digits.
bool IsTemporaryOf(const std::string& file, const std::string& name);

}  // namespace tw_e2e
