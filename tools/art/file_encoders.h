#pragma once
// The files the resource compiler and the program's loaders take: uncompressed bottom-up
// bitmaps with a plain 40-byte info header, and icon files whose images are 32-bit with
// alpha plus the 1-bit AND mask (so a reader that ignores alpha still sees the shape).
#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace art {

// 4 bits per pixel with the 16 standard colours as its palette. False with `error` set
// when a pixel is not one of those colours.
bool EncodeBitmap4(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error);

// 24 bits per pixel, no palette; alpha is ignored.
std::vector<std::uint8_t> EncodeBitmap24(const Picture& picture);

// One icon file holding every image, in the order given. A pixel with alpha below one
// half is also set in the AND mask.
std::vector<std::uint8_t> EncodeIcon(const std::vector<Picture>& images);

}  // namespace art
