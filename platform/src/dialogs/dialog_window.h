#pragma once
// What the dialog manager keeps in a dialog's window slots beside the program's own
// (DWL_MSGRESULT 0, DWL_DLGPROC 4, DWL_USER 8), and the dialog class.
#include <optional>

#include "dialog_units.h"
#include "platform/dialogs.h"

namespace platform::dialogs {

// The name of the dialog class ("#32770").
inline constexpr const WCHAR* kDialogClassName = u"#32770";

constexpr int kFontSlot = 12;       // the template font, owned by the dialog
constexpr int kBaseUnitsSlot = 16;  // MAKELONG(baseX, baseY); never 0 for a dialog
constexpr int kDefaultIdSlot = 20;  // the default push button's id
constexpr int kDialogWindowExtra = 24;

bool RegisterDialogClass();

// WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
bool IsColourMessage(UINT message);

// The dialog procedure the next dialog window made on this thread starts with; it is
// taken at that window's WM_CREATE, so the procedure sees every message of the dialog.
void ExpectDialogProc(DLGPROC proc);

void StoreDialogData(HWND hDlg, HFONT font, const DialogUnits& units, int defaultId);
// The units of a dialog; nothing for other windows.
std::optional<DialogUnits> UnitsOf(HWND hDlg);

}  // namespace platform::dialogs
