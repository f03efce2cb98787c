/*
 * Builds the process-wide drawing state: the stock objects, the default bitmap of memory DCs and
 * the fonts, all reached through handles. Objects enter the table through Add, which also writes
 * the handle back into the object; AddStock marks them as shared first. NewDC then selects stock
 * objects into each new DC. Nothing here takes the mutex, so callers hold it around each use.
 */
#include "gdi_state.h"

#include "host/drawing.h"
#include "platform/gdi.h"

namespace platform::drawing {

namespace {

// The system font: Tahoma at 9 points on a 96 dots-per-inch screen (12-pixel characters,
// a 14-pixel cell), the face and size dialogs are laid out in.
LOGFONT SystemFontDescription() {
  LOGFONT font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  const char16_t face[] = u"Tahoma";
  // The array size counts the terminating zero, so it is copied along with the name.
  for (std::size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i) font.lfFaceName[i] = face[i];
  return font;
}

}  // namespace

GdiState& GdiState::Get() {
  static GdiState* const state = new GdiState();
  return *state;
}

std::vector<std::string> DefaultFontDirectories() {
  return {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/dejavu"};
}

GdiState::GdiState() {
  // The folders must be set before the stock fonts are opened further down, or those would find no
  // file and stay estimates for good.
  fonts.SetDirectories(DefaultFontDirectories());
  struct StockBrush {
    int index;
    COLORREF colour;
  };
  for (const StockBrush& b :
       {StockBrush{WHITE_BRUSH, RGB(255, 255, 255)}, StockBrush{LTGRAY_BRUSH, RGB(192, 192, 192)},
        StockBrush{GRAY_BRUSH, RGB(128, 128, 128)}, StockBrush{DKGRAY_BRUSH, RGB(64, 64, 64)},
        StockBrush{BLACK_BRUSH, RGB(0, 0, 0)}}) {
    stock[b.index] = AddStock(std::make_shared<BrushObject>(b.colour, false));
  }
  stock[NULL_BRUSH] = AddStock(std::make_shared<BrushObject>(RGB(0, 0, 0), true));
  stock[WHITE_PEN] = AddStock(std::make_shared<PenObject>(PS_SOLID, 1, RGB(255, 255, 255)));
  stock[BLACK_PEN] = AddStock(std::make_shared<PenObject>(PS_SOLID, 1, RGB(0, 0, 0)));
  stock[NULL_PEN] = AddStock(std::make_shared<PenObject>(PS_NULL, 1, RGB(0, 0, 0)));
  const LOGFONT system = SystemFontDescription();
  stock[SYSTEM_FONT] = AddStock(std::make_shared<FontObject>(system, OpenFont(system)));
  stock[DEFAULT_GUI_FONT] = AddStock(std::make_shared<FontObject>(system, OpenFont(system)));

  // Every memory DC starts out holding this one 1 x 1 monochrome bitmap.
  defaultBitmap = std::make_shared<BitmapObject>(std::make_shared<Surface>(1, 1, 0), 1);
  // This bitmap has a handle, so it can be handed back when displaced, but no stock index leads to
  // it.
  AddStock(defaultBitmap);
}

HGDIOBJ GdiState::AddStock(std::shared_ptr<GdiObject> object) {
  object->stock = true;
  return Add(std::move(object));
}

HGDIOBJ GdiState::Add(std::shared_ptr<GdiObject> object) {
  // The raw pointer is taken before the move empties the shared one; the handle can be stored only
  // once the table has issued it.
  GdiObject* raw = object.get();
  raw->handle = objects.Add<HGDIOBJ>(std::move(object));
  return raw->handle;
}

std::shared_ptr<GdiObject> GdiState::Find(HGDIOBJ handle) const {
  if (handle == nullptr) return nullptr;
  return objects.Find(handle);
}

HGDIOBJ GdiState::Stock(int index) const {
  if (index < 0 || index >= static_cast<int>(std::size(stock))) return nullptr;
  return stock[index];
}

HDC GdiState::AddDC(std::shared_ptr<DeviceContext> dc) { return dcs.Add<HDC>(std::move(dc)); }

std::shared_ptr<DeviceContext> GdiState::NewDC(std::shared_ptr<Surface> target, POINT origin,
                                               const Region& clip) {
  auto dc = target ? std::make_shared<DeviceContext>(std::move(target), origin, clip)
                   : std::make_shared<DeviceContext>(defaultBitmap);
  dc->Select(Find(stock[WHITE_BRUSH]));
  dc->Select(Find(stock[BLACK_PEN]));
  dc->Select(Find(stock[SYSTEM_FONT]));
  return dc;
}

// Only height, weight and italic reach the font; the face name and the other fields have no effect
// on it. Each call makes a separate Font with its own glyph cache, while the file bytes are shared
// through the library.
std::shared_ptr<Font> GdiState::OpenFont(const LOGFONT& description) {
  FontRequest request;
  request.height = description.lfHeight;
  request.weight = description.lfWeight;
  request.italic = description.lfItalic != 0;
  return Font::Open(request, fonts);
}

}  // namespace platform::drawing
