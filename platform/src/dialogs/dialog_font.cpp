/*
 * Makes the font a dialog template asks for and measures it to get the dialog's base units.
 * MakeDialogFont falls back to the stock system font, then has MeasureBaseUnits select the result
 * into a temporary memory DC.
 */
#include "dialog_font.h"

#include <algorithm>

namespace platform::dialogs {
namespace {

constexpr int kDotsPerInch = 96;
constexpr int kPointsPerInch = 72;

}  // namespace

DialogUnits MeasureBaseUnits(HFONT font) {
  DialogUnits units;
  HDC dc = CreateCompatibleDC(nullptr);
  // Without a DC or metrics the defaults of DialogUnits stand.
  if (dc == nullptr) return units;
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    units.baseX = std::max<int>(1, tm.tmAveCharWidth);
    units.baseY = std::max<int>(1, tm.tmHeight);
  }
  if (previous != nullptr && previous != HGDI_ERROR) SelectObject(dc, previous);
  DeleteDC(dc);
  return units;
}

DialogFont MakeDialogFont(const resources::DialogTemplate& t) {
  DialogFont made;
  if (t.hasFont) {
    LOGFONT lf{};
    // A negative height asks for that character height: the point size at 96 dpi.
    lf.lfHeight = -MulDivRounded(t.pointSize, kDotsPerInch, kPointsPerInch);
    // Longer names are cut to leave room for the terminating zero, which the cleared structure
    // already holds.
    const std::size_t n = std::min<std::size_t>(t.faceName.size(), LF_FACESIZE - 1);
    std::copy_n(t.faceName.begin(), n, lf.lfFaceName);
    made.font = CreateFontIndirect(&lf);
  }
  if (made.font == nullptr) made.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  made.units = MeasureBaseUnits(made.font);
  return made;
}

}  // namespace platform::dialogs
