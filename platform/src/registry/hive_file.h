#pragma once
// One root's registry file on disk. Reads take no lock (files are only ever replaced
// whole, by rename); every change takes the file's lock, reads the current file, applies
// the change and replaces the file atomically, so programs changing different values at
// the same time keep each other's changes.
//
// The parsed content of each file is kept while the file is unchanged (same device, inode,
// size and modification time), so a program reading a few values parses it once.
//
// A damaged file reads as empty. It is renamed aside (<file>.damaged-<time>) with one
// warning on stderr and is never overwritten; the next change starts a fresh file. If it
// cannot be moved aside, changes fail instead of replacing it.
#include <functional>
#include <memory>
#include <string>

#include "hive.h"
#include "platform/errors.h"

namespace platform::registry {

class HiveFile {
 public:
  // `fileName` in `folder` holds the keys of `rootName` (HKEY_CURRENT_USER ...).
  HiveFile(std::string folder, std::string fileName, std::string rootName);

  const std::string& Path() const { return path; }

  // The current content: empty when the file is missing or damaged.
  LONG Read(std::shared_ptr<const Hive>& out) const;

  // Applies `change` to the current content under the lock and saves the result when the
  // change reports `changed`. The change's own result is passed back.
  using Change = std::function<LONG(Hive& hive, bool& changed)>;
  LONG Update(const Change& change) const;

 private:
  // Reads the file; a damaged one is set aside here when `locked` (the lock is held).
  // `stuck` tells that a damaged file could not be moved aside and must not be replaced.
  LONG ReadOrSetAside(Hive& out, bool& stuck, bool locked) const;
  std::string LockPath() const { return path + ".lock"; }

  std::string folder;
  std::string path;
  std::string rootName;
};

// The result code for an errno value from reading (`writing` false) or changing the file.
LONG ResultFromErrno(int error, bool writing);

}  // namespace platform::registry
