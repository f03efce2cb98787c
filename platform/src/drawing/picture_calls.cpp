// Icons and image lists: building them from resource bytes, drawing and freeing them.
#include "gdi_state.h"
#include "host/drawing.h"
#include "picture_loading.h"
#include "platform/gdi.h"

using platform::drawing::GdiState;
using platform::drawing::IconPicture;
using platform::drawing::ImageList;

namespace platform::drawing {

// Decoding runs before the mutex is taken, so only the registration of the new handle holds up
// other drawing calls. A decoded width of 0 is the sign that the bytes gave no bitmap, and nothing
// is registered then.
HBITMAP BitmapFromDib(const std::uint8_t* bytes, std::size_t size) {
  Surface pixels = DecodeDib(bytes, size);
  if (pixels.width == 0) return nullptr;
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return static_cast<HBITMAP>(
      gdi.Add(std::make_shared<BitmapObject>(std::make_shared<Surface>(std::move(pixels)), 32)));
}

// Each failure returns before anything is registered, so a null result leaves no handle to free.
// `lookup` is called without the GDI mutex held, and the bytes it returns are used only during
// this call.
HICON IconFromGroup(const std::uint8_t* group, std::size_t size, int cx, int cy,
                    const IconImageLookup& lookup) {
  const auto entries = ParseIconGroup(group, size);
  if (entries.empty()) return nullptr;
  // If either size is zero or negative, the pair counts as unspecified: 0 x 16 takes the first
  // entry at its own size, just as 0 x 0 does. `entry` points into `entries`, which must outlive
  // it.
  const IconGroupEntry* entry =
      cx <= 0 || cy <= 0 ? &entries.front() : PickIconEntry(entries, cx, cy);
  const auto [bytes, length] = lookup(entry->id);
  IconPicture picture;
  if (bytes == nullptr || !DecodeIconDib(bytes, length, &picture)) return nullptr;
  if (cx > 0 && cy > 0) picture = ScaleIcon(picture, cx, cy);
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return gdi.icons.Add<HICON>(std::make_shared<IconPicture>(std::move(picture)));
}

// The decoded strip is not checked here. Bad bytes and a strip that cannot be cut both surface as
// the null list from FromStrip.
HIMAGELIST ImageListFromDib(const std::uint8_t* bytes, std::size_t size, int cx, COLORREF mask) {
  const Surface strip = DecodeDib(bytes, size);
  auto list = ImageList::FromStrip(strip, cx, mask);
  if (!list) return nullptr;
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return gdi.imageLists.Add<HIMAGELIST>(std::move(list));
}

// Copies the icon's colours and packs its separate opacity bytes into the top byte of each pixel:
// colour 0x00102030 with alpha 0x80 becomes 0x80102030. The masking clears the old top byte first,
// so the OR cannot mix two values. `alpha` must hold an entry for every colour pixel, since one
// index walks both.
bool IconImage(HICON icon, Surface* argb) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto picture = gdi.icons.Find(icon);
  if (!picture || argb == nullptr) return false;
  *argb = picture->colour;
  for (std::size_t i = 0; i < argb->pixels.size(); ++i) {
    argb->pixels[i] =
        (argb->pixels[i] & 0xFFFFFF) | (static_cast<std::uint32_t>(picture->alpha[i]) << 24);
  }
  return true;
}

}  // namespace platform::drawing

// The mutex stays held through the drawing, and std::mutex is not recursive, so nothing called
// from here may enter another call that locks it. A valid context that yields no painter still
// returns TRUE, with nothing drawn.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  auto picture = gdi.icons.Find(icon);
  if (!dc || !picture) return FALSE;
  if (auto painter = dc->MakePainter()) {
    const platform::Surface& colour = picture->colour;
    painter->Compose(colour, picture->alpha.data(), RECT{0, 0, colour.width, colour.height}, x, y);
  }
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return icon != nullptr && gdi.icons.Remove(icon) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto l = gdi.imageLists.Find(list);
  return l ? l->Count() : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto l = gdi.imageLists.Find(list);
  if (!l || cx == nullptr || cy == nullptr) return FALSE;
  *cx = l->ImageWidth();
  *cy = l->ImageHeight();
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT /*style*/) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto l = gdi.imageLists.Find(list);
  auto dc = gdi.FindDC(hdc);
  // Valid indices run from 0 to Count() - 1: a list of 4 images accepts 3 and refuses 4. The check
  // has to come before Draw, which gets the index unchanged.
  if (!l || !dc || index < 0 || index >= l->Count()) return FALSE;
  // Every style the program uses draws the masked image; the mask is always honoured.
  if (auto painter = dc->MakePainter()) l->Draw(*painter, index, x, y);
  return TRUE;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  return list != nullptr && gdi.imageLists.Remove(list) ? TRUE : FALSE;
}
