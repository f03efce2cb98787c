#pragma once
// Turning resource bytes into handles. The resource calls (LoadBitmap, LoadIcon, LoadImage,
// ImageList_LoadImage) find the bytes and hand them to these.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/types.h"

namespace platform::drawing {

// A bitmap from a packed DIB; null when the bytes are not one.
HBITMAP BitmapFromDib(const std::uint8_t* bytes, std::size_t size);

// The bytes of one icon image by its id, {null, 0} when missing.
using IconImageLookup = std::function<std::pair<const std::uint8_t*, std::size_t>(WORD id)>;

// The cx x cy icon of a group (an image of another size is resized); cx or cy 0 takes the
// size of the group's first image. Null when the group or its image is unusable.
HICON IconFromGroup(const std::uint8_t* group, std::size_t size, int cx, int cy,
                    const IconImageLookup& lookup);

// An image list cut from a packed DIB; null when the bytes are not a bitmap or narrower
// than one image.
HIMAGELIST ImageListFromDib(const std::uint8_t* bytes, std::size_t size, int cx, COLORREF mask);

}  // namespace platform::drawing
