#pragma once
// The program's top-level window: it hosts the screens (ModalDialog children that fill its
// client area), hands activation, menu-bar commands, accelerator commands and Escape to the
// top screen (the active dialog), and sizes itself to the part of the screen the input
// panel leaves visible. The frame object is also the registration record of its class.
#include "framework/window.h"
#include "framework/window_class.h"
#include "platform/shell.h"

class ModalDialog;

class FrameWindow : public Window, public WindowClass {
 public:
  FrameWindow();
  ~FrameWindow() override = default;

  // Posts the quit message.
  void OnClose() override;
  void OnDeactivate() override;
  void OnActivate() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Keeps the active dialog over the whole client area.
  virtual void OnSize(UINT sizeType, int width, int height);
  // Posts the quit message.
  virtual void OnExit();

  // Registers the class and creates the frame; the window, or null.
  HWND CreateFrame(HWND parent, LPCWSTR title);
  // Covers the visible desktop, less the menu bar's 26 rows while the panel is down.
  void SizeToVisibleDesktop();
  // The icon resource at 16 x 16 as the small icon and at 32 x 32 as the big one.
  void SetIcons(UINT iconResourceId);

  ModalDialog* ActiveDialog() const { return activeDialog; }
  void SetActiveDialog(ModalDialog* dialog) { activeDialog = dialog; }
  void SetHandlesInputPanel(bool value) { handleInputPanel = value ? TRUE : FALSE; }
  SHACTIVATEINFO& ActivationRecord() { return activation; }

  // The message that closes the frame and marks the application closing.
  static constexpr UINT kCloseMessage = 1023;

 protected:
  BOOL handleInputPanel = TRUE;
  SHACTIVATEINFO activation{};
  ModalDialog* activeDialog = nullptr;  // not owned
};
