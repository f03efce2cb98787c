#pragma once
// A screen's shell menu bar, made from a menu-bar record of the program's resources. The
// bar's buttons send WM_COMMAND to the owner window given at the first Build; a Build
// without an owner makes the same bar again (after a dialog on top of this one has ended).
#include "framework/window.h"
#include "platform/shell.h"

class MenuBar : public Window {
 public:
  // Stores owner and record when an owner is given, destroys the current bar and asks the
  // shell for a new one (an empty bar when the record is 0). The bar's window, or null.
  HWND Build(HWND owner, UINT resourceId);
  // Destroys the bar's window, if there is one.
  void Destroy();

  HWND Owner() const { return owner; }
  UINT Resource() const { return resource; }

 private:
  HWND owner = nullptr;
  UINT resource = 0;
};
