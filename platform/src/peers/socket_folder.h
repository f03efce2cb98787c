#pragma once
// Where the listening sockets live, and the names they go by.
#include <string>

namespace platform::peers {

// The folder's path as the environment gives it, without making or checking it:
// $XDG_RUNTIME_DIR/tonewise when that is an absolute path, else /tmp/tonewise-UID.
std::string SocketFolderPath();

// Makes the folder if it is missing (mode 0700) and checks it: a real folder, not a
// symbolic link, owned by this user, with no access for anyone else. Empty and a reason
// when it fails.
std::string PrepareSocketFolder(const std::string& folder, std::string& reason);

// A fresh socket name for this process, and whether a name is one of ours.
std::string NewSocketName();
bool IsSocketName(const std::string& name);

}  // namespace platform::peers
