/*
 * Fills the About box from string resources and places its lines and logo again on each size
 * change. OnInitDialog sets the texts before it asks for the full screen; WM_SIZE goes to Layout,
 * and other messages go on to ModalDialog. Layout starts from the rectangles the lines and logo
 * have now and only moves them, so their sizes stay as they were.
 */
#include "app/about_dialog.h"

#include <algorithm>

#include "app/app_ids.h"
#include "framework/drawing_resources.h"
#include "framework/rect.h"
#include "framework/wide_string.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

using namespace app_ids;

namespace {

// The logo never climbs above this template row (dialog units), plus a margin in pixels.
constexpr LONG kLogoFloorRow = 113;
constexpr LONG kLogoMargin = 10;
// The text lines are centred in at least the handheld's width.
constexpr LONG kNarrowestWidth = 240;

void SetItemText(HWND dialog, int id, UINT stringId) {
  WideString text;
  text.LoadString(stringId);
  SetWindowText(GetDlgItem(dialog, id), text);
}

}  // namespace

BOOL AboutDialog::OnInitDialog() {
  header.Attach(GetDlgItem(handle, kAboutTitle), nullptr, 0, 0, GetDlgItem(handle, IDOK), kOkImage,
                kButtonImageWidth);

  HWND title = GetDlgItem(handle, kAboutTitle);
  WideString pattern;
  // The title's own text is the format pattern, so it must be read before the finished heading
  // replaces it.
  pattern.LoadWindowText(title);
  WideString product;
  product.LoadString(kProductName);
  WideString heading;
  heading.Format(100, pattern, product.Text());
  SetWindowText(title, heading);

  // Without a title font both lines keep the font they have.
  if (FontHandle* font = TitleFont()) {
    SendMessage(GetDlgItem(handle, kAboutProduct), WM_SETFONT,
                reinterpret_cast<WPARAM>(font->Font()), FALSE);
    SendMessage(GetDlgItem(handle, kAboutMaker), WM_SETFONT, reinterpret_cast<WPARAM>(font->Font()),
                FALSE);
  }
  SetWindowText(GetDlgItem(handle, kAboutBuild), kVersionText);
  SetItemText(handle, kAboutProduct, kProductName);
  SetItemText(handle, kAboutMaker, kMakerName);
  SetItemText(handle, kAboutWeb, kMakerAddress);
  CreateMenuBar(kDoneBar);
  return InitFullScreen(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
}

INT_PTR AboutDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const auto size = static_cast<std::uintptr_t>(lParam);
    Layout(LOWORD(size), HIWORD(size));
    return 0;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void AboutDialog::Layout(int width, int height) {
  header.Layout(width);

  const LONG span = std::max<LONG>(width, kNarrowestWidth);
  for (int id : {kAboutBuild, kAboutWeb}) {
    HWND line = GetDlgItem(handle, id);
    Rect r;
    if (!ChildRectInParent(line, r)) continue;
    r.MoveLeftTo((span - r.Width()) / 2);
    MoveWindow(line, r.left, r.top, r.Width(), r.Height(), TRUE);
  }

  HWND logo = GetDlgItem(handle, kAboutLogo);
  Rect r;
  if (!ChildRectInParent(logo, r)) return;
  RECT floor{0, kLogoFloorRow, 0, kLogoFloorRow};
  MapDialogRect(handle, &floor);
  r.MoveRightTo(width - kLogoMargin);
  r.MoveBottomTo(height - kLogoMargin);
  // The floor wins over the bottom margin: at height 250 with the floor at 226, a logo 40 high
  // would start at 200, so it moves down to 236 and runs past the bottom edge.
  if (r.top < floor.top + kLogoMargin) r.MoveTopTo(floor.top + kLogoMargin);
  MoveWindow(logo, r.left, r.top, r.Width(), r.Height(), TRUE);
}
