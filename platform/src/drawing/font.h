#pragma once
// Fonts: a font file opened with FreeType at one size and weight, its metrics in the form
// the text metrics call reports them, and a cache of its antialiased glyphs. When no font
// file can be found the font still answers, with estimated sizes and no ink.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// FreeType's handle types, declared here so this header does not need FreeType's.
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace platform::drawing {

class FontLibrary;

struct FontRequest {
  int height = 0;  // > 0 cell height in pixels, < 0 character height, 0 default
  int weight = 0;  // 0 = normal
  bool italic = false;
};

struct FontMetrics {
  int height = 0;  // ascent + descent: the line height
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
};

struct GlyphImage {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  int advance = 0;                     // whole pixels
  std::vector<std::uint8_t> coverage;  // width bytes per row
};

class Font {
 public:
  // Never null: without a usable file the font only estimates.
  static std::shared_ptr<Font> Open(const FontRequest& request, FontLibrary& library);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontMetrics& Metrics() const { return metrics; }
  int Advance(char32_t c);
  // Null when the character leaves no ink or there is no font file.
  const GlyphImage* Glyph(char32_t c);
  const std::string& File() const { return file; }

 private:
  Font() = default;
  const GlyphImage& Render(char32_t c);

  FT_FaceRec_* face = nullptr;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;  // the file, as FreeType reads it
  std::string file;
  long emboldenStrength = 0;  // 26.6 pixels added to each stem
  bool italic = false;
  FontMetrics metrics;
  std::unordered_map<char32_t, GlyphImage> glyphs;
};

// The FreeType library, the folders fonts are found in and the font files read so far.
class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  void SetDirectories(std::vector<std::string> directories);
  // Candidate files for a weight, best first, with whether each one needs thickening.
  struct Candidate {
    std::string path;
    bool synthesiseBold;
  };
  std::vector<Candidate> Candidates(bool bold) const;
  // The file's bytes, read once; null when it cannot be read.
  std::shared_ptr<const std::vector<std::uint8_t>> Read(const std::string& path);
  FT_LibraryRec_* Handle() const { return library; }

 private:
  FT_LibraryRec_* library = nullptr;
  std::vector<std::string> directories;
  std::unordered_map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> files;
};

}  // namespace platform::drawing
