#pragma once
// The artwork's text sources: a few header lines naming the format, the size and what each
// character stands for, then the pictures drawn as rows of characters.
//
//   # a comment (outside pictures)
//   format bitmap4            bitmap4 (16 standard colours), bitmap24, or icon
//   size 120 18               bitmaps only: the whole strip
//   cells 10                  bitmaps only: drawn as this many cells side by side (default 1)
//   transparent 008080        bitmaps only: the colour the program masks out (shown as such
//                             on the contact sheet)
//   colour . 000000           a character and its colour: RRGGBB, AARRGGBB or "clear"
//   cell 0                    bitmaps: the next `height` lines are the next cell, each line
//                             width / cells characters; the rest of the line is a label
//   image 32                  icons: the next 32 lines are the 32 x 32 image
//
// Picture rows are read as they stand (a '#' there is a colour, not a comment); trailing
// blanks are ignored, so a space can never be a colour.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

namespace art {

enum class ArtFormat { kBitmap4, kBitmap24, kIcon };

struct ArtSource {
  ArtFormat format = ArtFormat::kBitmap4;
  int cells = 1;
  Picture bitmap;  // bitmaps: the whole strip, cells already side by side
  bool hasTransparent = false;
  std::uint32_t transparent = 0;  // RGB of the masked colour
  std::vector<Picture> icons;     // icons: the images in the order drawn
};

// Parses `text`; on failure `error` is "fileName:line: message" and `out` is unusable.
bool ParseArtSource(std::string_view text, const std::string& fileName, ArtSource& out,
                    std::string& error);

// Reads and parses a source file, naming it in messages as given.
bool LoadArtSource(const std::filesystem::path& path, ArtSource& out, std::string& error);

}  // namespace art
