/*
 * Provides the shell's shared fonts and the two text helpers built on them. Drawing and measuring
 * both go through FontFor, so a width from TextWidth fits what Label later draws in the same font.
 */
#include "painting.h"

#include <array>
#include <cstring>
#include <mutex>

namespace platform::shell {

namespace {

HFONT MakeFont(int height, LONG weight) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  const char16_t face[] = u"Tahoma";
  // The size includes the terminating null, so the copied face name is complete.
  std::memcpy(lf.lfFaceName, face, sizeof(face));
  return CreateFontIndirect(&lf);
}

}  // namespace

HFONT FontFor(ShellFont which) {
  // Handles in the drawing area's table; never deleted, so no order of destruction at
  // exit can leave a dangling one.
  static std::once_flag made;
  static std::array<HFONT, 4> fonts{};
  // Threads that arrive during the first call wait until all four fonts are in the table.
  std::call_once(made, [] {
    fonts[static_cast<int>(ShellFont::Title)] = MakeFont(15, FW_BOLD);
    fonts[static_cast<int>(ShellFont::Clock)] = MakeFont(13, FW_NORMAL);
    fonts[static_cast<int>(ShellFont::Button)] = MakeFont(13, FW_NORMAL);
    fonts[static_cast<int>(ShellFont::Key)] = MakeFont(11, FW_NORMAL);
  });
  return fonts[static_cast<int>(which)];
}

void Label(HDC hdc, const std::u16string& text, RECT r, ShellFont font, COLORREF colour,
           UINT align) {
  if (text.empty()) return;
  Selection selected(hdc, FontFor(font));
  SetTextColor(hdc, colour);
  SetBkMode(hdc, TRANSPARENT);
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r,
           align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

int TextWidth(const std::u16string& text, ShellFont font) {
  if (text.empty()) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  SIZE size{0, 0};
  {
    Selection selected(dc, FontFor(font));
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  DeleteDC(dc);
  return size.cx;
}

}  // namespace platform::shell
