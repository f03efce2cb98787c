/*
 * Runs a top-level window that hands its work to one active dialog. Commands, Escape, activation
 * and, if the dialog wants it, size changes go on to that dialog; with none set they have no
 * further effect here. CreateFrame() registers the class, creates the window and fits it to the
 * part of the desktop that the input panel leaves visible. Messages that break out of the switch
 * also get the base class's handling, while those that return 0 stop here.
 */
#include "framework/frame_window.h"

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/input_panel.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"

FrameWindow::FrameWindow() : WindowClass(u"TwMainWnd", &ClassWindowProc, CS_HREDRAW | CS_VREDRAW) {
  SetBackground(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // The shell reads cbSize to recognise the record. The record keeps state from one shell call to
  // the next, so it has to live as long as the window.
  activation.cbSize = sizeof(SHACTIVATEINFO);
}

void FrameWindow::OnClose() { PostQuitMessage(0); }

void FrameWindow::OnDeactivate() {
  if (activeDialog != nullptr) activeDialog->OnDeactivate();
}

void FrameWindow::OnActivate() {
  if (activeDialog == nullptr) return;
  activeDialog->OnActivate();
  // Paints whatever is already invalid at once instead of waiting for WM_PAINT to come up in the
  // queue.
  UpdateWindow(activeDialog->Handle());
}

void FrameWindow::OnSize(UINT, int, int) {
  // The size passed in is ignored; the current client rectangle is read instead.
  if (activeDialog == nullptr || !activeDialog->ResizeWithFrame()) return;
  RECT client;
  if (!GetClientRect(handle, &client)) return;
  MoveWindow(activeDialog->Handle(), client.left, client.top, client.right - client.left,
             client.bottom - client.top, TRUE);
}

void FrameWindow::OnExit() { PostQuitMessage(0); }

LRESULT FrameWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
             HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_ACTIVATE:
      OnActivateMessage(wParam, lParam);
      if (handleInputPanel) SHHandleWMActivate(handle, wParam, lParam, &activation, 0);
      break;
    case WM_SETTINGCHANGE:
      // Other setting changes skip the shell helper and get only the base handling.
      if (handleInputPanel && wParam == SPI_SETSIPINFO)
        SHHandleWMSettingChange(handle, wParam, lParam, &activation);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && activeDialog != nullptr)
        SendMessage(activeDialog->Handle(), WM_COMMAND, IDCANCEL, 0);
      break;
    case WM_COMMAND:
      // For identifier 40 a menu sends 0x00000028 and an accelerator 0x00010028; both go on as
      // 0x28. An edit control's EN_CHANGE, 0x03000028, goes on whole.
      if (activeDialog != nullptr) {
        // Menu-bar (0) and accelerator (1) commands arrive as the bare identifier; control
        // notifications keep their code.
        WPARAM forwarded = HIWORD(wParam) <= 1 ? LOWORD(wParam) : wParam;
        SendMessage(activeDialog->Handle(), WM_COMMAND, forwarded, lParam);
      }
      break;
    case kCloseMessage:
      Close();
      break;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

HWND FrameWindow::CreateFrame(HWND parent, LPCWSTR title) {
  // CreateWindowEx sends messages before it returns, and their handlers must not find a dialog
  // from an earlier window.
  activeDialog = nullptr;
  if (!Register()) return nullptr;
  Application* app = Application::Current();
  // The last argument travels as a void pointer, so it is cast to Window* first: the receiver must
  // cast it back to exactly that type.
  handle = CreateWindowEx(0, ClassName(), title, WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
                          app != nullptr ? app->Instance() : nullptr, static_cast<Window*>(this));
  SizeToVisibleDesktop();
  return handle;
}

void FrameWindow::SizeToVisibleDesktop() {
  RECT visible;
  if (!GetVisibleDesktop(visible)) return;
  // Only with the panel down is the bottom edge raised: 320 becomes 294.
  if (!IsInputPanelUp()) visible.bottom -= 26;
  MoveWindow(handle, visible.left, visible.top, visible.right - visible.left,
             visible.bottom - visible.top, TRUE);
}

void FrameWindow::SetIcons(UINT iconResourceId) {
  Application* app = Application::Current();
  HINSTANCE instance = app != nullptr ? app->Instance() : nullptr;
  // Each size is loaded on its own, so a failure of one still lets the other be set.
  auto load = [&](int size) {
    return static_cast<HICON>(LoadImage(
        instance, MAKEINTRESOURCE(static_cast<WORD>(iconResourceId)), IMAGE_ICON, size, size, 0));
  };
  if (HICON small = load(16))
    SendMessage(handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (HICON big = load(32))
    SendMessage(handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}
