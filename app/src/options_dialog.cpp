/*
 * Runs the Options page as a modal dialog with a Done bar, ignoring size changes and ending with
 * IDOK on OK.
 */
#include "app/options_dialog.h"

#include "app/app_ids.h"
#include "platform/dialogs.h"

INT_PTR OptionsDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) return 0;
  return ModalDialog::DialogProc(message, wParam, lParam);
}

BOOL OptionsDialog::OnInitDialog() {
  ModalDialog::OnInitDialog();
  CreateMenuBar(app_ids::kDoneBar);
  return TRUE;
}

void OptionsDialog::OnOK() { EndDialog(IDOK); }
