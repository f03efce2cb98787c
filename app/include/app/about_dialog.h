#pragma once
// The About box: product, maker, the maker's address and the version, with the program's
// icon and the maker's logo, under a header whose one picture button is OK.
#include "framework/dialog.h"
#include "framework/header_bar.h"

// The version line, as the product's releases are numbered.
inline constexpr WCHAR kVersionText[] = u"Version 1.0 Build 2";

class AboutDialog : public ModalDialog {
 public:
  ~AboutDialog() override = default;
  // WM_SIZE lays the page out; everything else is the ModalDialog handling.
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Places the header, centres the version and address lines and keeps the logo in the
  // lower right corner, below the text.
  virtual void Layout(int width, int height);

 private:
  TwoButtonHeader header;
};
