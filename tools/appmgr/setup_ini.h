#pragma once
// Reading Setup.ini: what to install and where (the format is described in README.md).
#include <string>
#include <string_view>
#include <vector>

namespace appmgr {

struct InstallEntry {
  std::string destination;  // relative to the prefix, cleaned
  std::string source;       // relative to the ini's folder, cleaned
  int line = 0;
};

struct SetupDescription {
  std::string name;
  std::string version;
  std::vector<InstallEntry> files;
};

struct ParseResult {
  bool ok = false;
  SetupDescription setup;
  int errorLine = 0;  // 0 when the fault is not on one line
  std::string error;
};

ParseResult ParseSetupIni(std::string_view text);

}  // namespace appmgr
