// Text colours, DrawText, extents and metrics.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "gdi_state.h"
#include "host/utf.h"
#include "platform/gdi.h"
#include "text_layout.h"

using platform::drawing::DeviceContext;
using platform::drawing::Font;
using platform::drawing::GdiState;
using platform::drawing::Painter;
using platform::drawing::Pixel;
using platform::drawing::TextLine;

namespace {

// A negative length means the text ends at its terminating zero. Any other length is taken as
// given, so the text needs no terminator then.
std::size_t LengthOf(LPCWSTR text, int length) {
  return length < 0 ? std::char_traits<WCHAR>::length(text) : static_cast<std::size_t>(length);
}

// One line of glyphs with its top-left corner at (x, top); a prefixed character gets a line
// under it.
void DrawLine(Painter& painter, Font& font, const TextLine& line, LONG x, LONG top,
              std::uint32_t ink) {
  // Glyphs hang from the baseline, so `glyph->top` counts upwards from it: with top 50 and ascent
  // 12 the baseline is 62, and a glyph whose top is 9 starts at row 53.
  const LONG baseline = top + font.Metrics().ascent;
  LONG pen = x;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const char32_t c = line.text[i];
    const int advance = font.Advance(c);
    if (const auto* glyph = font.Glyph(c)) {
      painter.BlendMask(pen + glyph->left, baseline - glyph->top, glyph->width, glyph->rows,
                        glyph->coverage.data(), glyph->width, ink);
    }
    // `line.underline` is -1 when no character is marked, which no index equals. The line is one
    // pixel high, just below the baseline, and as wide as the character's advance, even when the
    // font gives no glyph.
    if (static_cast<int>(i) == line.underline) {
      painter.Fill(RECT{pen, baseline + 1, pen + advance, baseline + 2}, ink);
    }
    pen += advance;
  }
}

}  // namespace

// Returns the colour it replaces, so a caller can put it back later. Masking to 24 bits also keeps
// a stored colour from ever equaling CLR_INVALID, which reports an unknown context.
COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->textColour, colour & 0xFFFFFF);
}

COLORREF GetTextColor(HDC hdc) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  return dc ? dc->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->backgroundColour, colour & 0xFFFFFF);
}

COLORREF GetBkColor(HDC hdc) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  return dc ? dc->backgroundColour : CLR_INVALID;
}

// An unknown mode is refused and the current one kept. Neither valid mode is 0, so 0 can stand for
// failure.
int SetBkMode(HDC hdc, int mode) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(dc->backgroundMode, mode);
}

int GetBkMode(HDC hdc) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  return dc ? dc->backgroundMode : 0;
}

// Lays the text out first, then either measures or paints it, so both use the same line breaks.
// The mutex is held throughout, including while the layout calls back for character advances. Text
// that gives no lines returns 0, as a failed call does.
int DrawText(HDC hdc, LPCWSTR text, int length, RECT* rect, UINT format) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc || text == nullptr || rect == nullptr) return 0;
  Font& font = *dc->font->font;
  const std::u32string decoded =
      platform::CodePointsFromUtf16(std::u16string_view(text, LengthOf(text, length)));
  const auto lines = platform::drawing::LayoutText(decoded, format, rect->right - rect->left,
                                                   [&font](char32_t c) { return font.Advance(c); });
  const int lineHeight = font.Metrics().height;
  const int textHeight = static_cast<int>(lines.size()) * lineHeight;

  // Measuring keeps the left and top edges, moves the other two to fit the text and paints
  // nothing. The width the caller passed in has already served as the wrapping limit, so it must
  // be set before the call.
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  LONG top = rect->top;
  // Vertical alignment applies to single-line text only, and bottom wins over centre. For a
  // rectangle from 10 to 50 and text 16 high, bottom starts at 34 and centre at 22. Text taller
  // than the rectangle starts above it.
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_BOTTOM) != 0) {
      top = rect->bottom - textHeight;
    } else if ((format & DT_VCENTER) != 0) {
      top = rect->top + (rect->bottom - rect->top - textHeight) / 2;
    }
  }
  if (auto painter = dc->MakePainter()) {
    // The restriction lasts only as long as this painter. It also trims the opaque background, not
    // just the glyphs.
    if ((format & DT_NOCLIP) == 0) painter->Restrict(*rect);
    const std::uint32_t ink = Pixel(dc->textColour);
    LONG y = top;
    for (const TextLine& line : lines) {
      LONG x = rect->left;
      if ((format & DT_RIGHT) != 0) {
        x = rect->right - line.width;
      } else if ((format & DT_CENTER) != 0) {
        x = rect->left + (rect->right - rect->left - line.width) / 2;
      }
      // The background goes down before the glyphs because their edges blend with what is already
      // there. It covers only the line's own width, not the whole rectangle.
      if (dc->backgroundMode == OPAQUE) {
        painter->Fill(RECT{x, y, x + line.width, y + lineHeight}, Pixel(dc->backgroundColour));
      }
      DrawLine(*painter, font, line, x, y, ink);
      y += lineHeight;
    }
  }
  // With these alignments the result runs from the rectangle's top to the text's bottom, so the
  // gap above counts: text 16 high centred from 10 to 50 starts at 22 and returns 28.
  if ((format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0) {
    return top - rect->top + textHeight;
  }
  return textHeight;
}

// Measures one run with no layout, so line breaks and "&" add their advances like other
// characters. A negative length is refused here, unlike in DrawText. Length 0 succeeds even with
// null text, giving width 0 and the font's height.
BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int length, SIZE* size) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc || size == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  Font& font = *dc->font->font;
  LONG width = 0;
  if (length > 0) {
    const std::u16string_view units(text, static_cast<std::size_t>(length));
    // Advances are summed per code point, so a surrogate pair counts as one character.
    for (char32_t c : platform::CodePointsFromUtf16(units)) {
      width += font.Advance(c);
    }
  }
  size->cx = width;
  size->cy = font.Metrics().height;
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc || metrics == nullptr) return FALSE;
  const LOGFONT& description = dc->font->description;
  const auto& m = dc->font->font->Metrics();
  // Starting from zero gives the fields not set below a defined value. The caller's structure is
  // written only once everything is filled in.
  TEXTMETRIC tm{};
  tm.tmHeight = m.height;
  tm.tmAscent = m.ascent;
  tm.tmDescent = m.descent;
  tm.tmInternalLeading = m.internalLeading;
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = m.averageWidth;
  tm.tmMaxCharWidth = m.maxWidth;
  // A weight of 0 in the description means "no preference", so the normal weight is reported
  // instead.
  tm.tmWeight = description.lfWeight == 0 ? FW_NORMAL : description.lfWeight;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = description.lfItalic;
  tm.tmUnderlined = description.lfUnderline;
  tm.tmStruckOut = description.lfStrikeOut;
  tm.tmPitchAndFamily = 0x27;  // variable pitch, TrueType, sans serif
  tm.tmCharSet = description.lfCharSet;
  *metrics = tm;
  return TRUE;
}
