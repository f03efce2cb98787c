#pragma once
// The base of every object that stands for a window, and of the controls the program binds
// to windows it did not create. An object and its window find each other through the
// window: the object pointer sits in the window's user-data slot (GWL_USERDATA), and the
// window handle in the object. The window never owns its object.
#include "platform/types.h"
#include "platform/windows.h"

class Window {
 public:
  Window() = default;
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The close request is absorbed unless a derived window says otherwise.
  virtual void OnClose();
  // The window is gone: forget its handle.
  virtual void OnDestroy();
  // Destroys the window and marks the application as closing.
  virtual void Close();
  virtual void CancelClose();
  virtual void OnDeactivate();
  // A window activated while the application is closing cancels the close.
  virtual void OnActivate();
  // Splits WM_ACTIVATE: inactive → OnDeactivate, active or click-active → OnActivate.
  virtual void OnActivateMessage(WPARAM wParam, LPARAM lParam);
  // Creates the window with this object as creation parameter; the handle, or null.
  virtual HWND Create(DWORD extendedStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x,
                      int y, int width, int height, HWND parent, HMENU menuOrId);
  // WM_DESTROY → OnDestroy, WM_CLOSE → OnClose, everything else to DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND Handle() const { return handle; }

  // The object bound to `window` through its user-data slot, or null.
  static Window* FromHandle(HWND window);

 protected:
  friend LRESULT ClassWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend INT_PTR CreationDialogProc(HWND, UINT, WPARAM, LPARAM);

  HWND handle = nullptr;
};

// A window of a built-in or foreign class that the program gives behaviour of its own,
// either by replacing the window's procedure (Subclass) or by creating it (Create).
class Control : public Window {
 public:
  // Puts the replaced procedure back, then forgets the handle.
  void OnDestroy() override;
  // Window creation; a created window is bound to this object and OnAttach runs.
  HWND Create(DWORD extendedStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
              int width, int height, HWND parent, HMENU menuOrId) override;
  // WM_DESTROY is handled here and never passed on; everything else goes to the replaced
  // procedure (or DefWindowProc when there is none).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs once the object is bound to its window.
  virtual void OnAttach();

  // Binds this object to an existing window by replacing its procedure with
  // BoundWindowProc. False when the window reports no previous procedure.
  bool Subclass(HWND window);
  // Puts the replaced procedure back and forgets the window.
  void Unsubclass();

  WNDPROC ReplacedProcedure() const { return replacedProc; }

 protected:
  // The message to the replaced procedure, or to DefWindowProc when not subclassed.
  LRESULT CallReplaced(UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC replacedProc = nullptr;
};

// The procedure of every class registered through a WindowClass that names it: binds the
// object given at creation on WM_CREATE, then hands over to BoundWindowProc.
LRESULT ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a window bound to an object: the object's WindowProc.
LRESULT BoundWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
