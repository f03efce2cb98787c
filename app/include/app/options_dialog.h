#pragma once
// The Options page: a full-screen page with an input selector. It stores nothing; the
// tuner screen opens it on the Options command only.
#include "framework/dialog.h"

class OptionsDialog : public ModalDialog {
 public:
  ~OptionsDialog() override = default;
  // WM_SIZE is taken and changes nothing: the page's controls keep their places.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
