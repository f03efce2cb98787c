#include "crossing_rules.h"

#include "platform/windows.h"

namespace platform::peers {

bool MayCrossProcesses(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NULL:
    case WM_CLOSE:
      return wParam == 0 && lParam == 0;
    case WM_COMMAND:
      // lParam would name a control of the sending program, meaningless here.
      return lParam == 0;
    case WM_HELP:
      // lParam points at a structure in the sender's memory.
      return lParam == 0;
    default:
      return false;
  }
}

}  // namespace platform::peers
