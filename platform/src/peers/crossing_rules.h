#pragma once
// Which messages may travel to a window of another program: only those whose parameters
// are plain integers there, so nothing that arrives can be taken for a pointer.
#include "platform/types.h"

namespace platform::peers {

bool MayCrossProcesses(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::peers
