// The resource-loading calls for pictures: find the bytes among the program's resources and
// build the handle from them.
#include "picture_loading.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

struct Bytes {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// Through the resource calls, so ids and instances are accepted exactly as they accept
// them; empty when missing.
Bytes FindPicture(HINSTANCE instance, LPCWSTR id, WORD type) {
  HRSRC found = FindResource(instance, id, MAKEINTRESOURCE(type));
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(instance, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(instance, found)};
}

// The desktop's standard icon size.
constexpr int kIconSize = 32;

HICON LoadIconSized(HINSTANCE instance, LPCWSTR id, int cx, int cy) {
  const Bytes group = FindPicture(instance, id, RT_GROUP_ICON_ID);
  if (group.data == nullptr) return nullptr;
  return platform::drawing::IconFromGroup(
      group.data, group.size, cx, cy,
      [instance](WORD imageId) -> std::pair<const std::uint8_t*, std::size_t> {
        const Bytes image = FindPicture(instance, MAKEINTRESOURCE(imageId), RT_ICON_ID);
        return {image.data, image.size};
      });
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR id) {
  const Bytes bitmap = FindPicture(instance, id, RT_BITMAP_ID);
  if (bitmap.data == nullptr) return nullptr;
  return platform::drawing::BitmapFromDib(bitmap.data, bitmap.size);
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR id) {
  return LoadIconSized(instance, id, kIconSize, kIconSize);
}

HANDLE LoadImage(HINSTANCE instance, LPCWSTR id, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_BITMAP) return LoadBitmap(instance, id);
  if (type != IMAGE_ICON) return nullptr;
  if ((flags & LR_DEFAULTSIZE) != 0) {
    if (cx == 0) cx = kIconSize;
    if (cy == 0) cy = kIconSize;
  }
  return LoadIconSized(instance, id, cx, cy);
}

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCWSTR id, int cx, int /*grow*/, COLORREF mask,
                               UINT type, UINT /*flags*/) {
  if (type != IMAGE_BITMAP) return nullptr;
  const Bytes strip = FindPicture(instance, id, RT_BITMAP_ID);
  if (strip.data == nullptr) return nullptr;
  return platform::drawing::ImageListFromDib(strip.data, strip.size, cx, mask);
}
