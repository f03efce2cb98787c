#pragma once
// A contact sheet of all the artwork, enlarged, so the pictures can be looked at without
// building the program.
#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace art {

struct SheetItem {
  Picture picture;
  bool hasKey = false;  // pixels of this RGB are shown as transparent
  std::uint32_t key = 0;
};

// The items enlarged `zoom` times, left to right in rows no wider than `maxWidth` (an
// item wider than that gets a row of its own), on a grey ground; transparent pixels
// show a light chequerboard.
Picture ComposeSheet(const std::vector<SheetItem>& items, int zoom, int maxWidth);

// An opaque 8-bit RGB PNG. False when the file cannot be written.
bool WritePng(const Picture& picture, const std::string& path);
// An 8-bit RGBA PNG keeping the picture's alpha (the desktop's icon). False when the file
// cannot be written.
bool WritePngWithAlpha(const Picture& picture, const std::string& path);

}  // namespace art
