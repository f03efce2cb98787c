/*
 * Runs dialogs as stacked screens inside the main frame. DoModal creates a modeless dialog from a
 * template, hides the parent screen and pumps messages in a nested loop until WM_DESTROY sets the
 * ended flag, then brings the parent, its menu bar and the input panel back. The creation
 * procedure ties object and window together during WM_INITDIALOG; from then on messages reach the
 * object's DialogProc. The frame's active-dialog pointer is shared state that must follow
 * whichever screen is on top.
 */
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/frame_window.h"
#include "framework/input_panel.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

FrameWindow* MainFrame() {
  Application* app = Application::Current();
  return app != nullptr ? app->MainFrame() : nullptr;
}

HWND MainFrameWindow() {
  FrameWindow* frame = MainFrame();
  return frame != nullptr ? frame->Handle() : nullptr;
}

HINSTANCE AppInstance() {
  Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

// Command identifiers of the edit commands a dialog passes to its focus window.
constexpr WORD kEditClear = 57632;
constexpr WORD kEditCopy = 57634;
constexpr WORD kEditCut = 57635;
constexpr WORD kEditPaste = 57637;
constexpr WORD kEditSelectAll = 57642;
constexpr UINT kSelectText = 177;  // EM_SETSEL

}  // namespace

void ActivateScreen(HWND window) {
  // Activating a screen activates its top-level window (the frame) and gives the screen
  // the keyboard focus, which the dialog passes on to its first tab stop.
  SetActiveWindow(window);
}

// ---- Dialog ----------------------------------------------------------------------------

void Dialog::OnDestroy() {
  menuBar.Destroy();
  handle = nullptr;
}

// A result of 0 leaves the message to the dialog manager's default handling, so even commands
// handled here return 0.
INT_PTR Dialog::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SIZE:
      return 0;
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOK();
          break;
        case IDCANCEL:
          OnCancel();
          break;
        case kEditCut:
          OnEditCut();
          break;
        case kEditCopy:
          OnEditCopy();
          break;
        case kEditPaste:
          OnEditPaste();
          break;
        case kEditClear:
          OnEditClear();
          break;
        case kEditSelectAll:
          OnEditSelectAll();
          break;
        default:
          break;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // Dialogs and their labels are drawn on white.
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    default:
      return 0;
  }
}

void Dialog::OnOK() {}
void Dialog::OnCancel() {}
void Dialog::OnEditCut() { SendMessage(GetFocus(), WM_CUT, 0, 0); }
void Dialog::OnEditCopy() { SendMessage(GetFocus(), WM_COPY, 0, 0); }
void Dialog::OnEditPaste() { SendMessage(GetFocus(), WM_PASTE, 0, 0); }
void Dialog::OnEditClear() { SendMessage(GetFocus(), WM_CLEAR, 0, 0); }
// The range 0 to -1 selects the whole text.
void Dialog::OnEditSelectAll() { SendMessage(GetFocus(), kSelectText, 0, -1); }

HWND Dialog::CreateMenuBar(UINT resourceId) {
  // A child dialog's bar belongs to the frame, which hands the commands on to the active dialog; a
  // top-level dialog receives them itself.
  bool child = (static_cast<DWORD>(GetWindowLongPtr(handle, GWL_STYLE)) & WS_CHILD) != 0;
  HWND owner = child ? MainFrameWindow() : handle;
  return menuBar.Build(owner, resourceId);
}

// With a null owner Build reuses the stored owner and record, so the 0 here does not ask for an
// empty bar.
HWND Dialog::RecreateMenuBar() { return menuBar.Build(nullptr, 0); }

BOOL Dialog::InitFullScreen(DWORD flags) {
  ActivateScreen(handle);
  SHINITDLGINFO setup{};
  setup.dwMask = SHIDIM_FLAGS;
  setup.hDlg = handle;
  setup.dwFlags = flags;
  SHInitDialog(&setup);
  fullScreenDone = TRUE;
  return TRUE;
}

// ---- ModalDialog -------------------------------------------------------------------------

ModalDialog::~ModalDialog() {
  FrameWindow* frame = MainFrame();
  // The frame does not own the pointer, so it must be cleared before this object goes; another
  // dialog's entry is left alone.
  if (frame != nullptr && frame->ActiveDialog() == this) frame->SetActiveDialog(nullptr);
}

void ModalDialog::OnDestroy() {
  ended = 1;
  Dialog::OnDestroy();
}

void ModalDialog::OnActivate() {
  if (FrameWindow* frame = MainFrame()) frame->SetActiveDialog(this);
}

INT_PTR ModalDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Activation is tracked first, then the message still takes the common path.
  if (message == WM_ACTIVATE) OnActivateMessage(wParam, lParam);
  return Dialog::DialogProc(message, wParam, lParam);
}

BOOL ModalDialog::OnInitDialog() {
  SHINITDLGINFO setup{};
  setup.dwMask = SHIDIM_FLAGS;
  setup.hDlg = handle;
  setup.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
  SHInitDialog(&setup);
  return TRUE;
}

void ModalDialog::OnOK() { EndDialog(IDOK); }
void ModalDialog::OnCancel() { EndDialog(IDCANCEL); }

void ModalDialog::PumpMessage(MSG& message) {
  // Accelerators go first, before dialog navigation can consume their keys. Each stage that
  // accepts the message ends its processing.
  if (accelerators.Handle() != nullptr &&
      TranslateAccelerator(handle, accelerators.Handle(), &message))
    return;
  if (IsDialogMessage(handle, &message)) return;
  TranslateMessage(&message);
  DispatchMessage(&message);
}

void ModalDialog::EndDialog(int value) {
  // Stored before the window is destroyed, because DoModal returns this field after its loop has
  // ended.
  result = value;
  FrameWindow* frame = MainFrame();
  if (frame != nullptr && frame->ActiveDialog() == this) frame->SetActiveDialog(nullptr);
  // WM_DESTROY marks the dialog ended; the running loop sees that before it waits again.
  DestroyWindow(handle);
}

// Blocks until the dialog ends and returns its result. A null parent skips the steps that suspend
// and resume the screen below.
int ModalDialog::DoModal(ModalDialog* parent, UINT resourceId) {
  HWND parentWindow = parent != nullptr ? parent->Handle() : nullptr;
  // Cancel is the answer when creation fails or the window goes without EndDialog. Resetting both
  // fields lets one object be run again.
  result = IDCANCEL;
  ended = 0;

  SIPINFO savedPanel;
  // Saved before creation, since OnInitDialog asks the shell to lower the panel.
  bool panelSaved = QueryInputPanel(savedPanel);

  if (parentWindow != nullptr) {
    parent->Bar().Destroy();
    parent->OnDeactivate();
  }

  bool quit = false;
  HINSTANCE instance = AppInstance();
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(static_cast<WORD>(resourceId)), RT_DIALOG);
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  const auto* dialogTemplate =
      loaded != nullptr ? static_cast<LPCDLGTEMPLATE>(LockResource(loaded)) : nullptr;
  HWND created = nullptr;
  if (dialogTemplate != nullptr) {
    // The cast to Window* matters: CreationDialogProc turns the parameter back into exactly that
    // type, so the address must be that of the Window base.
    created =
        CreateDialogIndirectParam(instance, dialogTemplate, MainFrameWindow(), &CreationDialogProc,
                                  reinterpret_cast<LPARAM>(static_cast<Window*>(this)));
  }

  if (created != nullptr) {
    // Called directly because a child dialog gets no WM_ACTIVATE of its own; without it the frame
    // would not know its top screen.
    OnActivate();
    ActivateScreen(handle);
    RECT client{};
    GetClientRect(MainFrameWindow(), &client);
    // A client rectangle starts at (0, 0), so a client area 240 wide and 268 high puts the dialog
    // at the origin with that same size.
    MoveWindow(handle, client.left, client.top, client.right - client.left,
               client.bottom - client.top, TRUE);
    ShowWindow(handle, SW_SHOW);

    if (parentWindow != nullptr) {
      EnableWindow(parentWindow, FALSE);
      ShowWindow(parentWindow, SW_HIDE);
    }

    MSG message{};
    while (!ended) {
      BOOL got = GetMessage(&message, nullptr, 0, 0);
      // GetMessage has taken the quit message off the queue here, so the fact is remembered and
      // the message posted again below.
      if (got == 0) {
        quit = true;
        break;
      }
      if (got == -1) break;
      PumpMessage(message);
    }

    // The parent must be visible and enabled again before it can be given the focus further down.
    if (parentWindow != nullptr) {
      ShowWindow(parentWindow, SW_SHOW);
      EnableWindow(parentWindow, TRUE);
    }
    // Every enclosing loop must see the quit message too.
    if (quit) PostQuitMessage(0);
  }

  // OnDestroy clears the handle, so it is still set only when the loop stopped on quit or a failed
  // retrieval. The dialog is then destroyed with the result it has so far.
  if (handle != nullptr) EndDialog(result);

  if (parentWindow != nullptr) {
    // EndDialog left the frame without an active dialog; this registers the parent again before
    // its menu bar returns and can send commands.
    parent->OnActivate();
    // The frame is the active window again and the keys go to the screen below.
    ActivateScreen(parentWindow);
    parent->RecreateMenuBar();
  }

  // Done last, after the activation and menu bar steps, and only if the state could be read at the
  // start.
  if (panelSaved) RestoreInputPanel(savedPanel);
  return result;
}

// ---- The dialog procedures -------------------------------------------------------------

INT_PTR BoundDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The slot is empty until WM_INITDIALOG, so messages that arrive during creation before it get
  // the default handling. It holds a Window pointer, hence the two-step cast to Dialog.
  auto* object = reinterpret_cast<Window*>(GetWindowLongPtr(dialog, DWL_USER));
  if (object == nullptr) return FALSE;
  return static_cast<Dialog*>(object)->DialogProc(message, wParam, lParam);
}

// Serves only until WM_INITDIALOG, when it stores the object, sets its handle and puts
// BoundDialogProc in its own place. The same message is then passed on, so OnInitDialog already
// finds a valid handle.
INT_PTR CreationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* object = reinterpret_cast<Window*>(lParam);
    SetWindowLongPtr(dialog, DWL_USER, lParam);
    if (object != nullptr) object->handle = dialog;
    SetWindowLongPtr(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(&BoundDialogProc));
  }
  return BoundDialogProc(dialog, message, wParam, lParam);
}
