#pragma once
// One run of the installer: checks that every file Setup.ini names is there, then puts
// them in place under the prefix one by one, reporting progress on stdout and faults on
// stderr. Nothing is written before every source has been found.
#include <string>

#include "setup_ini.h"

namespace appmgr {

class Installation {
 public:
  Installation(SetupDescription setup, std::string iniPath, std::string prefix);

  // True when every file is in place.
  bool Run();

 private:
  bool SourcesPresent() const;
  std::string SourcePath(const InstallEntry& entry) const;
  void Complain(int line, const std::string& message) const;

  const SetupDescription setup;
  const std::string iniPath;
  const std::string iniFolder;
  const std::string prefix;
};

}  // namespace appmgr
