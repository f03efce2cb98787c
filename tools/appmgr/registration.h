#pragma once
// Where the setup launcher looks for the application manager: the default value of
// HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe".
#include <string>

namespace appmgr {

extern const char* const kManagerKey;

// Stores `path` there as REG_SZ. False with a reason in `error` when the registry refuses.
bool RegisterManager(const std::string& path, std::string& error);

}  // namespace appmgr
