#pragma once
// Screens made from dialog templates. A Dialog receives its messages through DialogProc;
// a ModalDialog is a screen of the program's stack: DoModal creates it over the frame's
// client area, hides and disables the screen below, runs the message loop until the dialog
// ends, and brings the screen below back.
#include <cstdint>

#include "framework/accelerator_table.h"
#include "framework/menu_bar.h"
#include "framework/window.h"

class Dialog : public Window {
 public:
  // Removes the menu bar with the dialog.
  void OnDestroy() override;

  // The default handling of the dialog's messages; the dialog-procedure result.
  virtual INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnInitDialog() = 0;
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditClear();
  virtual void OnEditSelectAll();
  // The menu bar belongs to the frame when this dialog is a child window (the frame then
  // forwards its commands), otherwise to the dialog itself.
  virtual HWND CreateMenuBar(UINT resourceId);
  // The bar of the last CreateMenuBar again, after a dialog on top of this one ended.
  virtual HWND RecreateMenuBar();

  // Activates the dialog, applies the shell's full-screen set-up with `flags` and notes
  // that it ran; TRUE, for OnInitDialog to return.
  BOOL InitFullScreen(DWORD flags);

  AcceleratorTable& Accelerators() { return accelerators; }
  bool ResizeWithFrame() const { return resizeWithFrame != 0; }
  void SetResizeWithFrame(bool value) { resizeWithFrame = value ? TRUE : FALSE; }
  bool FullScreenDone() const { return fullScreenDone != 0; }
  MenuBar& Bar() { return menuBar; }

 protected:
  AcceleratorTable accelerators;
  BOOL resizeWithFrame = TRUE;
  BOOL fullScreenDone = FALSE;
  MenuBar menuBar;
};

class ModalDialog : public Dialog {
 public:
  // A screen below the top one that was ended from above comes back as the active dialog
  // without a window; the frame must not keep pointing at it once the object is gone.
  ~ModalDialog() override;
  // Marks the dialog ended, then the Dialog behaviour.
  void OnDestroy() override;
  // Becomes the frame's active dialog.
  void OnActivate() override;
  // WM_ACTIVATE reaches OnActivateMessage first; then the Dialog behaviour.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The shell's set-up with flags 13 only; TRUE.
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  // Accelerators first, then the dialog manager, then translate and dispatch.
  virtual void PumpMessage(MSG& message);
  virtual void EndDialog(int result);

  // Creates the dialog from the template `resourceId` as a child of the main frame, over
  // `parent` (the screen below, or null for the first one), and runs it. The value given
  // to EndDialog, or 2.
  int DoModal(ModalDialog* parent, UINT resourceId);

  int Result() const { return result; }
  bool Ended() const { return ended != 0; }

 protected:
  std::int32_t result = 2;
  std::uint8_t ended = 0;
};

// The dialog procedure DoModal creates its dialogs with: binds the ModalDialog passed as
// creation parameter on WM_INITDIALOG and hands over to BoundDialogProc.
INT_PTR CreationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a dialog bound to an object: its DialogProc, FALSE without an object.
INT_PTR BoundDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The activation DoModal and InitFullScreen use: the window gets the keyboard.
void ActivateScreen(HWND window);
