/*
 * Creates a shell menu bar for an owner window, replacing the previous one. Owner and resource are
 * remembered, so Build() with a null owner rebuilds the same bar.
 */
#include "framework/menu_bar.h"

#include "framework/application.h"

HWND MenuBar::Build(HWND newOwner, UINT resourceId) {
  if (newOwner != nullptr) {
    owner = newOwner;
    resource = resourceId;
  }
  SHMENUBARINFO request{};
  request.cbSize = sizeof(SHMENUBARINFO);
  request.hwndParent = owner;
  if (resource != 0) {
    request.nToolBarId = resource;
    Application* app = Application::Current();
    request.hInstRes = app != nullptr ? app->Instance() : nullptr;
  } else {
    request.dwFlags = SHCMBF_EMPTYBAR;
  }
  // The old bar goes first, so a failed creation leaves no bar and a null handle.
  Destroy();
  if (!SHCreateMenuBar(&request)) return nullptr;
  handle = request.hwndMB;
  return handle;
}

void MenuBar::Destroy() {
  if (handle == nullptr) return;
  DestroyWindow(handle);
  handle = nullptr;
}
