// The dialog class and its procedure, DefDlgProc: the dialog procedure first, then the
// default dialog processing for whatever it leaves.
#include "dialog_window.h"
#include "host/windows.h"
#include "platform/gdi.h"

namespace platform::dialogs {
namespace {

// Supplies the window class behind dialogs and routes their messages. DefDlgProc offers each
// message to the dialog procedure and passes what it leaves to DefaultProcessing. The procedure,
// font, base units and default id sit in the window's extra slots. A new dialog gets its procedure
// through this variable, set by ExpectDialogProc just before creation and taken at WM_CREATE; it
// is per thread, so dialogs being created on different threads do not mix.
thread_local DLGPROC expectedProc = nullptr;

DLGPROC ProcOf(HWND hDlg) { return reinterpret_cast<DLGPROC>(GetWindowLong(hDlg, DWL_DLGPROC)); }

// Messages whose answer from the dialog procedure is itself the result.
bool AnswerIsResult(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
      return true;
    default:
      return IsColourMessage(message);
  }
}

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// The dialogs and their controls are black on white unless the dialog procedure says else.
LRESULT DefaultColours(WPARAM hdc) {
  if (hdc != 0) {
    SetTextColor(reinterpret_cast<HDC>(hdc), RGB(0, 0, 0));
    SetBkColor(reinterpret_cast<HDC>(hdc), RGB(255, 255, 255));
  }
  return reinterpret_cast<LRESULT>(WhiteBrush());
}

LRESULT EraseBackground(HWND hDlg, HDC hdc) {
  if (hdc == nullptr) return 0;
  // The dialog asks itself, so its procedure can choose the brush; if it does not, DefaultColours
  // answers with white.
  LRESULT brush = SendMessage(hDlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc),
                              reinterpret_cast<LPARAM>(hDlg));
  RECT client{};
  GetClientRect(hDlg, &client);
  FillRect(hdc, &client, brush != 0 ? reinterpret_cast<HBRUSH>(brush) : WhiteBrush());
  return 1;
}

void ReleaseFont(HWND hDlg) {
  // SetWindowLong returns the old value while clearing the slot, so a second call finds nothing to
  // delete.
  HFONT font = reinterpret_cast<HFONT>(SetWindowLong(hDlg, kFontSlot, 0));
  if (font != nullptr) DeleteObject(font);  // the stock system font stays
}

// The focus given to the dialog itself goes on to its first tab stop.
void PassFocusOn(HWND hDlg) {
  HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  // The second test keeps the dialog from giving the focus to itself again.
  if (first != nullptr && first != hDlg) SetFocus(first);
}

LRESULT DefaultProcessing(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return EraseBackground(hDlg, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      // Closing is turned into a press of Cancel. Nothing is destroyed here: the dialog procedure
      // has to end the dialog when it gets IDCANCEL.
      SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(hDlg, IDCANCEL)));
      return 0;
    case WM_SETFOCUS:
      PassFocusOn(hDlg);
      return 0;
    case WM_GETFONT:
      return GetWindowLong(hDlg, kFontSlot);
    case DM_GETDEFID: {
      const LONG_PTR id = GetWindowLong(hDlg, kDefaultIdSlot);
      // The id is in the low word and DC_HASDEFID in the high word; a stored id of 0 counts as no
      // default button and gives plain 0.
      return id != 0 ? static_cast<LRESULT>(
                           static_cast<DWORD>(MAKELONG(static_cast<WORD>(id), DC_HASDEFID)))
                     : 0;
    }
    case DM_SETDEFID:
      SetWindowLong(hDlg, kDefaultIdSlot, static_cast<LONG_PTR>(static_cast<WORD>(wParam)));
      return TRUE;
    default:
      if (IsColourMessage(message)) return DefaultColours(wParam);
      return DefWindowProc(hDlg, message, wParam, lParam);
  }
}

}  // namespace

// A range test is enough because the colour messages have consecutive numbers.
bool IsColourMessage(UINT message) { return message >= 0x0132 && message <= WM_CTLCOLORSTATIC; }

bool RegisterDialogClass() {
  // Runs once and keeps its outcome, failure included. If registering fails, a class that already
  // exists under the name still counts as success.
  static const bool registered = [] {
    if (platform::windows::RegisterSystemClass(kDialogClassName, DefDlgProc, CS_DBLCLKS,
                                               kDialogWindowExtra)) {
      return true;
    }
    WNDCLASS wc{};
    return GetClassInfo(nullptr, kDialogClassName, &wc) != FALSE;
  }();
  return registered;
}

void ExpectDialogProc(DLGPROC proc) { expectedProc = proc; }

void StoreDialogData(HWND hDlg, HFONT font, const DialogUnits& units, int defaultId) {
  SetWindowLong(hDlg, kFontSlot, reinterpret_cast<LONG_PTR>(font));
  SetWindowLong(hDlg, kBaseUnitsSlot,
                static_cast<LONG_PTR>(static_cast<DWORD>(
                    MAKELONG(static_cast<WORD>(units.baseX), static_cast<WORD>(units.baseY)))));
  SetWindowLong(hDlg, kDefaultIdSlot, defaultId);
}

std::optional<DialogUnits> UnitsOf(HWND hDlg) {
  const auto packed = static_cast<std::uintptr_t>(GetWindowLong(hDlg, kBaseUnitsSlot));
  // Measured units are at least 1 each, so 0 means that StoreDialogData has not filled this slot.
  if (packed == 0) return std::nullopt;
  return DialogUnits{LOWORD(packed), HIWORD(packed)};
}

}  // namespace platform::dialogs

using namespace platform::dialogs;

LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE && expectedProc != nullptr && ProcOf(hDlg) == nullptr) {
    SetWindowLong(hDlg, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(expectedProc));
    // Cleared on first use, so another dialog created from inside this one's WM_CREATE does not
    // inherit the procedure.
    expectedProc = nullptr;
  }
  LRESULT result = 0;
  bool handled = false;
  if (DLGPROC proc = ProcOf(hDlg)) {
    const INT_PTR answer = proc(hDlg, message, wParam, lParam);
    if (AnswerIsResult(message)) {
      // A colour message answered 0 still gets the default brush.
      handled = !IsColourMessage(message) || answer != 0;
      result = answer;
    } else if (answer != FALSE) {
      handled = true;
      // For ordinary messages the answer only says whether the message was handled; the procedure
      // must store the actual result in DWL_MSGRESULT before returning.
      result = GetWindowLong(hDlg, DWL_MSGRESULT);
    }
  }
  // Done after the dialog procedure has seen WM_DESTROY, so the font is still usable there, and
  // before the handled test, so that a procedure answering TRUE does not leak it.
  if (message == WM_DESTROY) ReleaseFont(hDlg);
  if (handled) return result;
  return DefaultProcessing(hDlg, message, wParam, lParam);
}
