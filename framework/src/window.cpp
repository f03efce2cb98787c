/*
 * Binds window handles to C++ objects and routes messages to them. The link is the object pointer
 * in the window's GWL_USERDATA slot, which FromHandle reads back. For windows whose class uses
 * ClassWindowProc, WM_CREATE stores that pointer and installs BoundWindowProc, which then calls
 * the object's WindowProc. A Control instead stores the pointer after creation, or takes over an
 * existing window through Subclass and passes messages on to the procedure it replaced.
 */
#include "framework/window.h"

#include "framework/application.h"

namespace {

Application* App() { return Application::Current(); }

}  // namespace

Window* Window::FromHandle(HWND window) {
  return reinterpret_cast<Window*>(GetWindowLongPtr(window, GWL_USERDATA));
}

// WindowProc answers WM_CLOSE with 0 and skips DefWindowProc, so the window stays open unless an
// override calls Close.
void Window::OnClose() {}

void Window::OnDestroy() { handle = nullptr; }

void Window::Close() {
  // Destruction sends its messages before DestroyWindow returns. Setting the closing flag
  // afterwards keeps an OnActivate that runs in between from clearing it.
  DestroyWindow(handle);
  if (Application* app = App()) app->SetClosing(true);
}

void Window::CancelClose() {
  if (Application* app = App()) app->SetClosing(false);
}

void Window::OnDeactivate() {}

void Window::OnActivate() {
  Application* app = App();
  if (app && app->IsClosing()) CancelClose();
}

void Window::OnActivateMessage(WPARAM wParam, LPARAM) {
  switch (LOWORD(wParam)) {
    case WA_INACTIVE:
      OnDeactivate();
      break;
    case WA_ACTIVE:
    case WA_CLICKACTIVE:
      OnActivate();
      break;
    default:
      break;
  }
}

HWND Window::Create(DWORD extendedStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menuOrId) {
  Application* app = App();
  // Passing `this` lets ClassWindowProc bind the object during WM_CREATE. If creation fails, the
  // assignment leaves handle null.
  handle = CreateWindowEx(extendedStyle, className, title, style, x, y, width, height, parent,
                          menuOrId, app ? app->Instance() : nullptr, this);
  return handle;
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      return DefWindowProc(handle, message, wParam, lParam);
  }
}

// ---- Control ---------------------------------------------------------------------------

void Control::OnDestroy() {
  Unsubclass();
  // Unsubclass returns early when no procedure was replaced, so handle is cleared here too.
  handle = nullptr;
}

HWND Control::Create(DWORD extendedStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menuOrId) {
  HWND created =
      Window::Create(extendedStyle, className, title, style, x, y, width, height, parent, menuOrId);
  if (created == nullptr) return nullptr;
  // The cast to Window* matters because FromHandle reads the slot back as exactly that type.
  SetWindowLongPtr(created, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
  OnAttach();
  return created;
}

LRESULT Control::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    // The replaced procedure never sees WM_DESTROY: OnDestroy puts it back first.
    OnDestroy();
    return 0;
  }
  return CallReplaced(message, wParam, lParam);
}

void Control::OnAttach() {}

bool Control::Subclass(HWND window) {
  // The pointer goes in before the procedure is swapped, so BoundWindowProc finds the object from
  // its first message.
  SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Window*>(this)));
  replacedProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BoundWindowProc)));
  if (replacedProc == nullptr) return false;
  handle = window;
  OnAttach();
  return true;
}

void Control::Unsubclass() {
  // Makes a repeated call, or one on a control that was never subclassed, do nothing.
  if (replacedProc == nullptr) return;
  SetWindowLongPtr(handle, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replacedProc));
  replacedProc = nullptr;
  handle = nullptr;
}

LRESULT Control::CallReplaced(UINT message, WPARAM wParam, LPARAM lParam) {
  if (replacedProc != nullptr) return CallWindowProc(replacedProc, handle, message, wParam, lParam);
  return DefWindowProc(handle, message, wParam, lParam);
}

// ---- The framework procedures ------------------------------------------------------------

LRESULT ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Window* object = Window::FromHandle(window))
    return object->WindowProc(message, wParam, lParam);
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (create != nullptr && create->lpCreateParams != nullptr) {
      auto* object = static_cast<Window*>(create->lpCreateParams);
      SetWindowLongPtr(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(object));
      // CreateWindowEx has not returned yet, so handle must be set here for WindowProc to use it
      // during WM_CREATE.
      object->handle = window;
      SetWindowLongPtr(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BoundWindowProc));
      // The object sees WM_CREATE as its first message.
      return CallWindowProc(&BoundWindowProc, window, message, wParam, lParam);
    }
  }
  // Reached by messages that arrive before WM_CREATE has bound an object.
  return DefWindowProc(window, message, wParam, lParam);
}

LRESULT BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* object = Window::FromHandle(window);
  if (object == nullptr) return DefWindowProc(window, message, wParam, lParam);
  return object->WindowProc(message, wParam, lParam);
}
