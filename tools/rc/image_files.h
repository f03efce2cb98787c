#pragma once
// Bitmap (.bmp) and icon (.ico) files turned into resources, after checking that they are
// what they claim to be: a broken image is refused at build time, not found at run time.
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// An RT_BITMAP resource: the file's info header, colour masks and palette, then its pixel
// rows, without the 14-byte file header (and without any gap the file had before the
// pixels). False with `error` set when the file is not a bitmap this program can draw.
bool BitmapFromFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out,
                    std::string& error);

// One image of an icon file and its directory entry.
struct IconImage {
  std::uint8_t width = 0;  // as stored: 0 means 256
  std::uint8_t height = 0;
  std::uint8_t colorCount = 0;
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::vector<std::uint8_t> data;  // becomes one RT_ICON resource
};

// The images of an .ico file, each checked against its directory entry.
bool IconFromFile(const std::vector<std::uint8_t>& file, std::vector<IconImage>& out,
                  std::string& error);

// The RT_GROUP_ICON resource for `images`, the i-th image stored as RT_ICON `ids[i]`.
std::vector<std::uint8_t> EncodeGroupIcon(const std::vector<IconImage>& images,
                                          const std::vector<std::uint16_t>& ids);

}  // namespace rc
