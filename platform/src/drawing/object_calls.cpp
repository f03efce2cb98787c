// Device contexts and drawing objects: the handle calls over GdiState.
#include <algorithm>
#include <cstring>

#include "gdi_state.h"
#include "host/drawing.h"
#include "platform/gdi.h"

using platform::Surface;
using platform::drawing::BitmapObject;
using platform::drawing::BrushObject;
using platform::drawing::FontObject;
using platform::drawing::GdiObject;
using platform::drawing::GdiState;
using platform::drawing::PenObject;
using platform::drawing::Region;

namespace {

// Larger bitmaps than this are refused rather than allocated.
constexpr long long kMaxBitmapPixels = 1LL << 26;

HBITMAP AddBitmap(GdiState& gdi, std::shared_ptr<Surface> pixels, int bitsPerPixel) {
  return static_cast<HBITMAP>(
      gdi.Add(std::make_shared<BitmapObject>(std::move(pixels), bitsPerPixel)));
}

}  // namespace

namespace platform::drawing {

HDC CreateTargetDC(std::shared_ptr<Surface> target, POINT origin, std::vector<RECT> clip) {
  // NewDC takes a null target as a request for a memory DC, so a missing surface has to be refused
  // before it gets there.
  if (!target) return nullptr;
  Region region;
  for (const RECT& r : clip) region.Add(r);
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return gdi.AddDC(gdi.NewDC(std::move(target), origin, region));
}

// The pointer is borrowed and the lock ends with the call, so the result is good only while
// something keeps that surface alive.
const Surface* SurfaceOfDC(HDC hdc) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  return dc ? dc->Pixels() : nullptr;
}

const Surface* SurfaceOfBitmap(HBITMAP bitmap) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto object = gdi.FindAs<BitmapObject>(bitmap, GdiObject::Kind::Bitmap);
  return object ? object->pixels.get() : nullptr;
}

HBITMAP CreateBitmapFromSurface(const Surface& pixels) {
  // Pixels are addressed as y * width + x, so the array has to hold exactly width times height of
  // them: a 4 x 3 surface needs 12.
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * pixels.height) {
    return nullptr;
  }
  auto copy = std::make_shared<Surface>(pixels);
  // Clearing the top byte leaves plain 24-bit colours; the caller's surface is not touched, since
  // this works on the copy.
  for (std::uint32_t& p : copy->pixels) p &= 0xFFFFFF;
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return AddBitmap(gdi, std::move(copy), 32);
}

void SetFontDirectories(const std::vector<std::string>& directories) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  // Only fonts opened from now on see the new folders. Existing ones, the stock fonts included,
  // keep the face they have.
  gdi.fonts.SetDirectories(directories);
}

std::size_t LiveObjectCount() {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  // The stock objects and the default bitmap are counted too, 12 in all, so this does not fall to
  // zero. Compare two readings to find objects left behind.
  return gdi.ObjectCount() + gdi.imageLists.Size() + gdi.icons.Size();
}

std::size_t LiveDeviceContextCount() {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return gdi.DCCount();
}

}  // namespace platform::drawing

HDC CreateCompatibleDC(HDC ref) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  // A null reference is accepted, but a handle that names no DC fails. The reference contributes
  // nothing else to the new DC.
  if (ref != nullptr && !gdi.FindDC(ref)) return nullptr;
  return gdi.AddDC(gdi.NewDC(nullptr, POINT{0, 0}, Region()));
}

BOOL DeleteDC(HDC hdc) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return FALSE;
  // The selections are released before the DC leaves the table: an object whose count stayed above
  // zero would be refused by DeleteObject from then on.
  dc->ReleaseAll();
  gdi.RemoveDC(hdc);
  return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC ref, int width, int height) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  if (!gdi.FindDC(ref) || width < 0 || height < 0) return nullptr;
  // Every DC here is 32-bit colour, so the bitmap is too. A zero size gives the 1 x 1
  // monochrome bitmap, as the desktop does.
  if (width == 0 || height == 0) return AddBitmap(gdi, std::make_shared<Surface>(1, 1, 0), 1);
  // The product is taken in 64 bits, because 65536 x 65536 would not fit in an int. The limit
  // itself is allowed, which is 8192 x 8192 for a square.
  if (static_cast<long long>(width) * height > kMaxBitmapPixels) return nullptr;
  return AddBitmap(gdi, std::make_shared<Surface>(width, height, 0), 32);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return static_cast<HBRUSH>(gdi.Add(std::make_shared<BrushObject>(colour & 0xFFFFFF, false)));
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  // Solid and null are the only styles accepted. A width below 1 is not an error: PenObject raises
  // it to 1.
  if (style != PS_SOLID && style != PS_NULL) return nullptr;
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return static_cast<HPEN>(gdi.Add(std::make_shared<PenObject>(style, width, colour & 0xFFFFFF)));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (font == nullptr) return nullptr;
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  LOGFONT description = *font;
  // The name is cut in a copy, so the caller's structure stays as it was. A name that fills the
  // whole array loses its last character to the terminator.
  description.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(
      gdi.Add(std::make_shared<FontObject>(description, gdi.OpenFont(description))));
}

HFONT CreateFontIndirect(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  LOGFONT wide{};
  wide.lfHeight = font->lfHeight;
  wide.lfWidth = font->lfWidth;
  wide.lfEscapement = font->lfEscapement;
  wide.lfOrientation = font->lfOrientation;
  wide.lfWeight = font->lfWeight;
  wide.lfItalic = font->lfItalic;
  wide.lfUnderline = font->lfUnderline;
  wide.lfStrikeOut = font->lfStrikeOut;
  wide.lfCharSet = font->lfCharSet;
  wide.lfOutPrecision = font->lfOutPrecision;
  wide.lfClipPrecision = font->lfClipPrecision;
  wide.lfQuality = font->lfQuality;
  wide.lfPitchAndFamily = font->lfPitchAndFamily;
  for (int i = 0; i < LF_FACESIZE && font->lfFaceName[i] != 0; ++i) {
    // Each byte becomes the character of the same number. Without the unsigned cast a byte such as
    // 0xE9 could be sign-extended to 0xFFE9 instead of 0x00E9.
    wide.lfFaceName[i] = static_cast<unsigned char>(font->lfFaceName[i]);
  }
  // No lock is held at this point, and none may be: the other overload takes the mutex, which one
  // thread cannot lock twice.
  return CreateFontIndirect(&wide);
}

HGDIOBJ GetStockObject(int index) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return gdi.Stock(index);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  auto object = gdi.Find(handle);
  // Both handles are checked before anything changes, so a failed call leaves the DC with its old
  // selection.
  if (!dc || !object) return HGDI_ERROR;
  auto displaced = dc->Select(std::move(object));
  // The caller needs this handle to put the old object back, which has to happen before its own
  // object can be deleted.
  return displaced ? displaced->handle : HGDI_ERROR;
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto object = gdi.Find(handle);
  if (!object) return FALSE;
  if (object->stock) return TRUE;  // shared: deleting it is a harmless no-op
  if (object->selections > 0) return FALSE;
  // The local pointer was declared after the lock and so goes first: if it is the last reference,
  // the object, with any font face it owns, is destroyed while the lock is still held.
  return gdi.Remove(handle) ? TRUE : FALSE;
}

// A null buffer asks for the size needed. Bitmaps are copied whole or not at all, fonts as far as
// the buffer reaches, and brushes and pens give 0.
int GetObject(HGDIOBJ handle, int bufferSize, LPVOID buffer) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto object = gdi.Find(handle);
  if (!object) return 0;
  if (object->kind == GdiObject::Kind::Bitmap) {
    if (buffer == nullptr) return static_cast<int>(sizeof(BITMAP));
    if (bufferSize < static_cast<int>(sizeof(BITMAP))) return 0;
    const auto& bitmap = static_cast<const BitmapObject&>(*object);
    BITMAP bm{};
    bm.bmType = 0;
    bm.bmWidth = bitmap.pixels->width;
    bm.bmHeight = bitmap.pixels->height;
    // Rows are rounded up to 16-bit units: 17 monochrome pixels take (17 + 15) / 16 = 2 units, 4
    // bytes, and 3 pixels of 32 bits take 12 bytes.
    bm.bmWidthBytes = ((bm.bmWidth * bitmap.bitsPerPixel + 15) / 16) * 2;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel);
    bm.bmBits = nullptr;
    std::memcpy(buffer, &bm, sizeof(bm));
    return static_cast<int>(sizeof(bm));
  }
  if (object->kind == GdiObject::Kind::Font) {
    if (buffer == nullptr) return static_cast<int>(sizeof(LOGFONT));
    const int n = std::min(bufferSize, static_cast<int>(sizeof(LOGFONT)));
    if (n <= 0) return 0;
    std::memcpy(buffer, &static_cast<const FontObject&>(*object).description, n);
    return n;
  }
  return 0;
}
