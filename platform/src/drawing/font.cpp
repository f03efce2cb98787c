/*
 * Turns a size and weight request into a FreeType face with Windows-style metrics, then rasterises
 * its glyphs on demand. FontLibrary lists the font files that exist and keeps their bytes;
 * Font::Open goes through that list and keeps the first file it can open and size. Advance and
 * Glyph both go through Render and its per-font cache, so measuring and drawing agree. A font left
 * without a face answers from estimated metrics. Faces belong to the library's FreeType handle, so
 * a Font has to be destroyed before the FontLibrary that opened it.
 */
#include "font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform::drawing {

namespace {

// The size a request with no height gets: the system font's 9 points at 96 dots per inch.
constexpr int kDefaultCharacterHeight = 12;
constexpr int kBoldWeight = 600;   // from here on the bold file is used
constexpr int kHeavyWeight = 800;  // from here on the bold file is thickened as well

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

bool FileExists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

// Estimates for a font with no file: proportions of a typical sans-serif face.
FontMetrics EstimatedMetrics(const FontRequest& request) {
  FontMetrics m;
  // A height of -12 gives a cell of Round(14.4) = 14, then ascent 11, descent 3, internal leading
  // 14 - 12 = 2 and average width 6.
  const int cell = request.height > 0   ? request.height
                   : request.height < 0 ? Round(-request.height * 1.2)
                                        : Round(kDefaultCharacterHeight * 1.2);
  m.height = std::max(cell, 1);
  m.ascent = Round(m.height * 0.8);
  m.descent = m.height - m.ascent;
  m.internalLeading = m.height - Round(m.height / 1.2);
  m.averageWidth = std::max(1, Round(m.height * 0.42));
  m.maxWidth = m.height;
  return m;
}

}  // namespace

FontLibrary::FontLibrary() {
  if (FT_Init_FreeType(&library) != 0) library = nullptr;
}

FontLibrary::~FontLibrary() {
  if (library != nullptr) FT_Done_FreeType(library);
}

void FontLibrary::SetDirectories(std::vector<std::string> dirs) { directories = std::move(dirs); }

std::vector<FontLibrary::Candidate> FontLibrary::Candidates(bool bold) const {
  // The handheld's face first; the fallback face only where it is missing.
  struct Family {
    const char* regular;
    const char* bold;
  };
  static constexpr Family kFamilies[] = {{"tahoma.ttf", "tahomabd.ttf"},
                                         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}};
  std::vector<Candidate> result;
  // Folders are the inner loop, so the first family in a late folder still beats the second family
  // in an early one. With bold set, a folder holding both files yields the bold file as it is,
  // then the regular one marked for thickening.
  for (const Family& family : kFamilies) {
    for (const std::string& dir : directories) {
      if (bold) {
        const std::string boldPath = dir + "/" + family.bold;
        if (FileExists(boldPath)) result.push_back({boldPath, false});
      }
      const std::string regularPath = dir + "/" + family.regular;
      if (FileExists(regularPath)) result.push_back({regularPath, bold});
    }
  }
  return result;
}

std::shared_ptr<const std::vector<std::uint8_t>> FontLibrary::Read(const std::string& path) {
  auto it = files.find(path);
  if (it != files.end()) return it->second;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  if (bytes->empty()) return nullptr;
  // Only successful reads are kept, so a missing or empty file is tried again on the next call.
  files.emplace(path, bytes);
  return bytes;
}

std::shared_ptr<Font> Font::Open(const FontRequest& request, FontLibrary& library) {
  std::shared_ptr<Font> font(new Font());
  font->italic = request.italic;
  // The estimates go in first so that each early return leaves usable metrics. A rejected
  // candidate does not disturb them, because they are overwritten only after its last check.
  font->metrics = EstimatedMetrics(request);
  if (library.Handle() == nullptr) return font;

  const bool bold = request.weight >= kBoldWeight;
  for (const FontLibrary::Candidate& candidate : library.Candidates(bold)) {
    auto bytes = library.Read(candidate.path);
    if (!bytes) continue;
    FT_Face face = nullptr;
    // FreeType reads from this memory for as long as the face is open and makes no copy, which is
    // why the font keeps a share of the bytes.
    if (FT_New_Memory_Face(library.Handle(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                           &face) != 0) {
      continue;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      continue;
    }
    const double upem = face->units_per_EM;
    double ascender = face->ascender;
    double descender = -static_cast<double>(face->descender);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. A table whose two heights are both
    // zero is passed over as well, leaving the face's own values.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      // The desktop's text metrics come from the Windows ascent and descent.
      ascender = os2->usWinAscent;
      descender = os2->usWinDescent;
    }
    if (ascender + descender <= 0) {
      FT_Done_Face(face);
      continue;
    }
    // A cell height is solved for the em: 14 pixels with 2048 units per em and 1900 + 500 units of
    // height give 14 * 2048 / 2400, about 11.95. A negative height is the em itself.
    const double em = request.height > 0   ? request.height * upem / (ascender + descender)
                      : request.height < 0 ? -static_cast<double>(request.height)
                                           : kDefaultCharacterHeight;
    // The size is in 1/64 points, and at 72 dots per inch a point is one pixel.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0) {
      FT_Done_Face(face);
      continue;
    }
    const double scale = em / upem;
    FontMetrics& m = font->metrics;
    m.ascent = Round(ascender * scale);
    m.descent = Round(descender * scale);
    // Rounding both parts could overshoot the cell by a pixel: 10.5 and 3.5 would become 11 and 4,
    // which is 15 for a cell of 14.
    if (request.height > 0) m.descent = request.height - m.ascent;  // the cell asked for
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - Round(em));
    const double average = os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                               ? os2->xAvgCharWidth
                               : upem / 2;
    m.averageWidth = std::max(1, Round(average * scale));
    m.maxWidth = std::max(m.averageWidth, Round(face->max_advance_width * scale));

    // A heavier weight than the file has: thicken the stems by a share of the size.
    int extra = 0;
    if (candidate.synthesiseBold) extra += 1;
    if (request.weight >= kHeavyWeight) extra += 1;
    // At an em of 12 pixels each step is 12 * 64 / 24 = 32, half a pixel; a heavy weight on a
    // regular file takes two steps, one pixel.
    font->emboldenStrength = std::lround(em * 64 / 24) * extra;
    font->face = face;
    font->bytes = std::move(bytes);
    font->file = candidate.path;
    return font;
  }
  return font;
}

// The body runs before the members are destroyed, so the file bytes are still there while FreeType
// closes the face.
Font::~Font() {
  if (face != nullptr) FT_Done_Face(face);
}

int Font::Advance(char32_t c) {
  if (c < 0x20) return 0;
  if (face == nullptr) return metrics.averageWidth;
  return Render(c).advance;
}

// The pointer refers to the cache entry, which stays put when the map grows and lasts as long as
// the font.
const GlyphImage* Font::Glyph(char32_t c) {
  if (c < 0x20 || face == nullptr) return nullptr;
  const GlyphImage& g = Render(c);
  return g.coverage.empty() ? nullptr : &g;
}

const GlyphImage& Font::Render(char32_t c) {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return it->second;
  // The entry is made before loading, so a glyph that fails is remembered too and not tried again.
  GlyphImage& g = glyphs[c];

  // Outlines only: the embedded bitmaps are one-bit and, in the bold file, not bold at all.
  const FT_UInt index = FT_Get_Char_Index(face, c);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) {
    g.advance = metrics.averageWidth;
    return g;
  }
  FT_GlyphSlot slot = face->glyph;
  FT_Pos advance = slot->advance.x;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (italic) {
      // A slanted roman: no italic file is looked for.
      FT_Matrix shear{0x10000, 0x366A, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    if (emboldenStrength > 0) {
      FT_Outline_EmboldenXY(&slot->outline, emboldenStrength, 0);
      // Thickening the outline leaves the slot's advance alone, so the added width is counted
      // here.
      advance += emboldenStrength;
    }
  }
  // From 1/64 pixels to the nearest whole pixel: 416, which is 6.5, gives 448 >> 6 = 7.
  g.advance = static_cast<int>((advance + 32) >> 6);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0 ||
      bitmap.pitch <= 0) {
    return g;
  }
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
  for (int y = 0; y < g.rows; ++y) {
    // FreeType's rows may be padded to a pitch wider than the glyph; the copy packs them to
    // exactly the width.
    std::copy_n(bitmap.buffer + static_cast<std::size_t>(y) * bitmap.pitch, g.width,
                g.coverage.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
  }
  // Some coverage values may be zero everywhere (a space): no ink.
  if (std::all_of(g.coverage.begin(), g.coverage.end(), [](std::uint8_t v) { return v == 0; })) {
    g.coverage.clear();
  }
  return g;
}

}  // namespace platform::drawing
