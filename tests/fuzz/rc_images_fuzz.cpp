// The resource compiler's image-file readers on any file. Both readers see every input:
// a bitmap starts with "BM" and an icon with 0, 0, 1, 0, so each ignores the other's
// seeds quickly. What they accept must be consistent with the headers they checked.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);

  std::vector<std::uint8_t> bitmap;
  std::string error;
  if (rc::BitmapFromFile(file, bitmap, error)) {
    // The resource is the file without its 14-byte header and never more than the file.
    FUZZ_CHECK(bitmap.size() >= 40);
    FUZZ_CHECK(bitmap.size() <= file.size() - 14);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  std::vector<rc::IconImage> images;
  error.clear();
  if (rc::IconFromFile(file, images, error)) {
    FUZZ_CHECK(!images.empty());
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < images.size(); ++i) {
      FUZZ_CHECK(!images[i].data.empty() && images[i].data.size() <= file.size());
      ids.push_back(static_cast<std::uint16_t>(i + 1));
    }
    // Six bytes of header and fourteen per image.
    FUZZ_CHECK(rc::EncodeGroupIcon(images, ids).size() == 6 + 14 * images.size());
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
