#pragma once
// The font a dialog template asks for, made at 96 dots per inch, and the base units it gives.
#include "dialog_units.h"
#include "host/resource_formats.h"
#include "platform/gdi.h"

namespace platform::dialogs {

struct DialogFont {
  HFONT font = nullptr;  // the template's font, or the stock system font without one
  DialogUnits units;
};

DialogFont MakeDialogFont(const resources::DialogTemplate& dialogTemplate);

// Base units of a font: its average character width and its height.
DialogUnits MeasureBaseUnits(HFONT font);

}  // namespace platform::dialogs
