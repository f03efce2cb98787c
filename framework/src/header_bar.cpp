/*
 * Builds a page header from ordinary controls: a label that paints its own title, a one-pixel line
 * below it and, in the derived headers, image buttons at the right edge. Attach() binds the
 * controls and Layout() places them, so Attach() comes first and Layout() follows whenever the
 * client width changes; controls that were not bound are skipped. The title font is the shared one
 * from TitleFont(), looked up at each paint, so a new font shows at the next repaint.
 */
#include "framework/header_bar.h"

#include "framework/application.h"
#include "framework/drawing_resources.h"
#include "framework/wide_string.h"
#include "paint_once.h"
#include "platform/controls.h"
#include "platform/gdi.h"

namespace {

constexpr COLORREF kTitleColour = 0xC90000;  // blue 201
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int kTitleLeft = 5;
constexpr int kTitleTop = 5;
constexpr int kTitleHeight = 19;
// 5 + 19 = 24, the first row below the title, which covers rows 5 to 23.
constexpr int kLineTop = kTitleTop + kTitleHeight;
constexpr int kButtonMargin = 3;
constexpr int kButtonGap = 2;

HINSTANCE ProgramInstance() {
  const Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// Moves a bound button so that its right edge is at `right` and its top at the margin,
// keeping its size. Returns its new left edge (`right` when it could not be measured).
int PlaceLeftOf(HWND button, int right) {
  // GetWindowRect answers in screen coordinates while MoveWindow takes the parent's client
  // coordinates, so only the differences are used.
  RECT own{};
  if (!GetWindowRect(button, &own)) return right;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  MoveWindow(button, right - width, kButtonMargin, width, height, TRUE);
  return right - width;
}

// Loads a button's strip and binds the button, unless its bitmap identifier is 0.
void BindButton(ImageButton& button, HWND window, UINT bitmap, int imageWidth) {
  // A button skipped here keeps a null handle, which is how Layout() knows to leave it out.
  if (bitmap == 0) return;
  // The strip comes before the binding, because ImageButton::OnAttach() takes the button's size
  // from the loaded images.
  button.Images().LoadStrip(bitmap, imageWidth);
  button.Subclass(window);
}

}  // namespace

// ---- SeparatorLine -----------------------------------------------------------------------

LRESULT SeparatorLine::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    if (PaintOnce(handle, [this](const PAINTSTRUCT& paint) { return OnPaint(paint); })) return 0;
  }
  return Control::WindowProc(message, wParam, lParam);
}

bool SeparatorLine::OnPaint(const PAINTSTRUCT& paint) {
  // The paint DC's default pen: one pixel, black.
  MoveToEx(paint.hdc, paint.rcPaint.left, paint.rcPaint.top, nullptr);
  // LineTo does not draw its end point, which fits rcPaint.right being exclusive: the line ends
  // exactly at the edge of the area to paint.
  LineTo(paint.hdc, paint.rcPaint.right, paint.rcPaint.top);
  return true;
}

// ---- HeaderBar ---------------------------------------------------------------------------

LRESULT HeaderBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // OnPaint fills the background itself
    case WM_SETTEXT:
      // No erase: the title is drawn over in one go, so it does not flicker.
      InvalidateRect(handle, nullptr, FALSE);
      return CallReplaced(message, wParam, lParam);
    case WM_PAINT:
      if (PaintOnce(handle, [this](const PAINTSTRUCT& paint) { return OnPaint(paint); })) return 0;
      return CallReplaced(message, wParam, lParam);
    default:
      return Control::WindowProc(message, wParam, lParam);
  }
}

bool HeaderBar::OnPaint(const PAINTSTRUCT& paint) {
  WideString text;
  text.LoadWindowText(handle);
  // Nothing has been drawn yet, so returning false lets WindowProc() pass WM_PAINT to the label's
  // own procedure.
  if (text.IsEmpty()) return false;

  RECT own{};
  GetWindowRect(handle, &own);
  // The paint DC starts at the label's own corner, so the screen rectangle is moved to the origin:
  // left 105 and right 305 become 0 and 200.
  RECT textRect{0, 0, own.right - own.left, own.bottom - own.top};

  SetTextColor(paint.hdc, kTitleColour);
  // Only the invalid part is filled. The text is then drawn whole, and the paint DC clips it to
  // that same part.
  FillRect(paint.hdc, &paint.rcPaint, WhiteBrush());
  SelectedObject font;
  FontHandle* title = TitleFont();
  // Without a title font SelectObject gets null and fails, so the DC keeps its default font and
  // there is nothing to restore.
  font.Select(paint.hdc, title != nullptr ? title->Handle() : nullptr);
  // Text is drawn in the default opaque mode, which fills the cell behind each character with this
  // colour.
  SetBkColor(paint.hdc, kWhite);
  DrawText(paint.hdc, text, static_cast<int>(text.Length()), &textRect, DT_LEFT | DT_TOP);
  font.RestoreAndForget();
  return true;
}

bool HeaderBar::Attach(HWND label) {
  // The label is required, the line is not: if its window cannot be created, the header still
  // works and Layout() leaves the line out.
  if (!Subclass(label)) return false;
  // The line is a sibling of the label, so both are placed in the same parent coordinates. The 1
  // by 1 size holds only until Layout() runs.
  HWND lineWindow = CreateWindowEx(
      0, WC_STATIC, u"", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, GetParent(label),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLineId)), ProgramInstance(), nullptr);
  if (lineWindow != nullptr) line.Subclass(lineWindow);
  return true;
}

void HeaderBar::Layout(int clientWidth) {
  RECT own{};
  // The label keeps its width; only its position and height are imposed.
  if (handle != nullptr && GetWindowRect(handle, &own)) {
    MoveWindow(handle, kTitleLeft, kTitleTop, own.right - own.left, kTitleHeight, TRUE);
    InvalidateRect(handle, nullptr, TRUE);
  }
  if (line.Handle() != nullptr) MoveWindow(line.Handle(), 0, kLineTop, clientWidth, 1, TRUE);
}

// ---- TwoButtonHeader ---------------------------------------------------------------------

bool TwoButtonHeader::Attach(HWND label, HWND button1, UINT bitmap1, int imageWidth1, HWND button2,
                             UINT bitmap2, int imageWidth2) {
  // The result speaks for the label alone; a button that fails to load or bind does not change it.
  BindButton(first, button1, bitmap1, imageWidth1);
  BindButton(second, button2, bitmap2, imageWidth2);
  return HeaderBar::Attach(label);
}

void TwoButtonHeader::Layout(int clientWidth) {
  HeaderBar::Layout(clientWidth);
  // With a client width of 240 the first button ends at 237. If it is 20 wide it starts at 217,
  // and the second then ends at 215. Without a first button the second ends at 237.
  int right = clientWidth - kButtonMargin;
  if (first.Handle() != nullptr) right = PlaceLeftOf(first.Handle(), right) - kButtonGap;
  if (second.Handle() != nullptr) PlaceLeftOf(second.Handle(), right);
}

// ---- ThreeButtonHeader -------------------------------------------------------------------

bool ThreeButtonHeader::Attach(HWND label, HWND button1, UINT bitmap1, int imageWidth1,
                               HWND button2, UINT bitmap2, int imageWidth2, HWND button3,
                               UINT bitmap3, int imageWidth3) {
  BindButton(first, button1, bitmap1, imageWidth1);
  BindButton(second, button2, bitmap2, imageWidth2);
  BindButton(third, button3, bitmap3, imageWidth3);
  return HeaderBar::Attach(label);
}

void ThreeButtonHeader::Layout(int clientWidth) {
  HeaderBar::Layout(clientWidth);
  // The second and third buttons are aligned by their right edges, so they may differ in width.
  int right = clientWidth - kButtonMargin;
  if (first.Handle() != nullptr) right = PlaceLeftOf(first.Handle(), right) - kButtonGap;
  // The second and third share one place: only one of them shows at a time.
  if (second.Handle() != nullptr) PlaceLeftOf(second.Handle(), right);
  if (third.Handle() != nullptr) PlaceLeftOf(third.Handle(), right);
}
