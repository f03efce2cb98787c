/*
 * Fills in a window class description and registers it, or adopts the class already registered
 * under that name. The destructor unregisters only when atom is nonzero, and only RegisterClass
 * sets atom here.
 */
#include "framework/window_class.h"

#include "framework/application.h"

namespace {

HINSTANCE AppInstance() {
  Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

}  // namespace

WindowClass::WindowClass(LPCWSTR className, WNDPROC procedure, UINT classStyle) {
  description.style = classStyle;
  description.lpfnWndProc = procedure;
  description.cbClsExtra = 0;
  description.cbWndExtra = 0;
  description.hInstance = AppInstance();
  description.hIcon = nullptr;
  description.hCursor = LoadCursor(nullptr, IDC_ARROW);
  description.hbrBackground = nullptr;
  description.lpszMenuName = nullptr;
  // Only the pointer is kept, so the caller's string must outlive its use in Register.
  description.lpszClassName = className;
}

WindowClass::~WindowClass() {
  if (atom != 0) UnregisterClass(MAKEINTATOM(atom), AppInstance());
}

bool WindowClass::Register() {
  WNDCLASS existing{};
  if (GetClassInfo(AppInstance(), description.lpszClassName, &existing)) {
    // Keep our own name: the host's copy of it belongs to the host.
    LPCWSTR name = description.lpszClassName;
    description = existing;
    description.lpszClassName = name;
    return true;
  }
  atom = RegisterClass(&description);
  return atom != 0;
}
