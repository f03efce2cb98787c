#pragma once
// Tells the moment a file appears in a folder, so a test can strike while a program is
// in the middle of writing it.
#include <functional>
#include <string>

namespace tw_e2e {

class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool Valid() const { return fd >= 0; }

  // Waits until a file whose name `wanted` accepts is created, for up to `timeoutMs`,
  // asking `giveUp` between looks (a program that ended will create nothing more).
  // False when none came.
  bool WaitForCreation(const std::function<bool(const std::string&)>& wanted, int timeoutMs,
                       const std::function<bool()>& giveUp);
  // Forgets what has happened so far.
  void Drain();

 private:
  int fd = -1;
};

// Whether `name` is a temporary file the store makes beside `file` while replacing it:
// `file` followed by a dot and six letters or digits.
bool IsTemporaryOf(const std::string& file, const std::string& name);

}  // namespace tw_e2e
