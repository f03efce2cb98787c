/*
 * Reads an artwork source into pictures. The text is cut into lines, and each heading line is
 * split into words and handed to the handler for its first word. A cell or image heading then
 * takes its picture rows from the same line cursor, so the main loop never sees them as headings.
 * Colours must be defined before the rows that use them, and a bitmap's size before its first
 * cell. The first fault stops the reading and becomes the message; completeness is checked only
 * when there was none.
 */
#include "art_source.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "standard_palette.h"

namespace art {
namespace {

constexpr int kLargestSide = 4096;
constexpr int kLargestIcon = 256;

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Runs of blanks count as one separator, so no word is empty. The words are views into s and live
// only as long as its text.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  for (;;) {
    s = TrimLeft(s);
    if (s.empty()) return words;
    std::size_t end = s.find_first_of(" \t");
    if (end == std::string_view::npos) end = s.size();
    words.push_back(s.substr(0, end));
    s.remove_prefix(end);
  }
}

std::optional<int> Number(std::string_view word) {
  int value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a number: "12x" stops before its end and is refused, as is a value too
  // large for an int. A minus sign is accepted, so callers check the range.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> Hex(std::string_view word) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
  // Refuses trailing characters and values above 32 bits. The number of digits is not checked
  // here; callers need it to tell RRGGBB from AARRGGBB.
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Walks the source line by line, keeping the number of the current line for messages.
class Parser {
 public:
  Parser(std::string_view text, const std::string& fileName, ArtSource& out)
      : fileName(fileName), out(out) {
    // Cuts the text at newlines without copying, so the text must outlive the parser. A final
    // newline adds no empty line after it.
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }

  bool Run(std::string& error) {
    std::string_view line;
    while (NextLine(line)) {
      const std::string_view trimmed = TrimLeft(TrimRight(line));
      if (trimmed.empty() || trimmed.front() == '#') continue;
      // False means that a message has been recorded, so stopping here leads to the error return
      // below.
      if (!Directive(Words(trimmed))) break;
    }
    // Skipped after a fault, as a source that was only partly read would look incomplete as well.
    if (message.empty()) Finish();
    if (message.empty()) return true;
    error = fileName + ":" + std::to_string(errorLine) + ": " + message;
    return false;
  }

 private:
  bool NextLine(std::string_view& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    // next has already moved on, so it equals the 1-based number of the line just handed out.
    lineNumber = static_cast<int>(next);
    return true;
  }

  bool Fail(const std::string& what) { return Fail(lineNumber, what); }
  bool Fail(int line, const std::string& what) {
    // Keeps the first message and its line; a later call changes neither.
    if (message.empty()) {
      message = what;
      errorLine = line;
    }
    return false;
  }

  bool IsBitmap() const { return out.format != ArtFormat::kIcon; }

  bool Directive(const std::vector<std::string_view>& words) {
    const std::string_view name = words.front();
    if (name == "format") return Format(words);
    // Format has to come first because the other handlers depend on it: IsBitmap and the colour
    // checks read out.format.
    if (!formatSeen) return Fail("the first line must be \"format bitmap4|bitmap24|icon\"");
    if (name == "size") return Size(words);
    if (name == "cells") return Cells(words);
    if (name == "transparent") return Transparent(words);
    if (name == "colour" || name == "color") return Colour(words);
    if (name == "cell") return Cell();
    if (name == "image") return Image(words);
    return Fail("unknown line \"" + std::string(name) + "\"");
  }

  bool Format(const std::vector<std::string_view>& words) {
    if (formatSeen) return Fail("format given twice");
    if (words.size() != 2) return Fail("format needs one word: bitmap4, bitmap24 or icon");
    if (words[1] == "bitmap4") {
      out.format = ArtFormat::kBitmap4;
    } else if (words[1] == "bitmap24") {
      out.format = ArtFormat::kBitmap24;
    } else if (words[1] == "icon") {
      out.format = ArtFormat::kIcon;
    } else {
      return Fail("unknown format \"" + std::string(words[1]) + "\"");
    }
    formatSeen = true;
    return true;
  }

  bool Size(const std::vector<std::string_view>& words) {
    if (!IsBitmap()) return Fail("an icon has no size line; each image gives its own");
    if (sizeSeen) return Fail("size given twice");
    if (words.size() != 3) return Fail("size needs a width and a height");
    const auto w = Number(words[1]);
    const auto h = Number(words[2]);
    // The limits are tested before the picture is made, so its sides are between 1 and 4096.
    if (!w || !h || *w < 1 || *h < 1 || *w > kLargestSide || *h > kLargestSide) {
      return Fail("size must be two whole numbers from 1 to " + std::to_string(kLargestSide));
    }
    out.bitmap = Picture(*w, *h);
    sizeSeen = true;
    return true;
  }

  bool Cells(const std::vector<std::string_view>& words) {
    if (!IsBitmap()) return Fail("an icon has no cells line");
    // The cell count fixes the width of a cell, so it cannot change once one has been drawn into
    // the strip.
    if (cellsDrawn > 0) return Fail("cells must come before the first cell");
    const auto n = words.size() == 2 ? Number(words[1]) : std::nullopt;
    if (!n || *n < 1) return Fail("cells needs one whole number of at least 1");
    out.cells = *n;
    return true;
  }

  bool Transparent(const std::vector<std::string_view>& words) {
    if (!IsBitmap()) return Fail("icons use clear pixels, not a transparent colour");
    // The length check matters because Hex would accept fewer digits: "8080" is a number but not
    // RRGGBB.
    const auto rgb = words.size() == 2 && words[1].size() == 6 ? Hex(words[1]) : std::nullopt;
    if (!rgb) return Fail("transparent needs one colour as RRGGBB");
    out.hasTransparent = true;
    out.transparent = *rgb;
    return true;
  }

  bool Colour(const std::vector<std::string_view>& words) {
    if (words.size() != 3 || words[1].size() != 1) {
      return Fail("colour needs one character and a colour (RRGGBB, AARRGGBB or clear)");
    }
    const unsigned char c = static_cast<unsigned char>(words[1][0]);
    // Blanks separate words and are trimmed from row ends, so they cannot stand for a colour.
    if (c <= ' ' || c >= 0x7F) return Fail("a colour character must be printable ASCII");
    if (defined[c]) return Fail(std::string("colour '") + words[1][0] + "' given twice");
    std::uint32_t argb = 0;
    if (words[2] == "clear") {
      argb = 0;
    } else if (const auto value = Hex(words[2]); value && words[2].size() == 6) {
      argb = kOpaque | *value;
    } else if (value && words[2].size() == 8) {
      argb = *value;
    } else {
      return Fail("\"" + std::string(words[2]) + "\" is not RRGGBB, AARRGGBB or clear");
    }
    // This also refuses "clear" in a bitmap, since its alpha is 0.
    if (IsBitmap() && AlphaOf(argb) != 0xFF) {
      return Fail("a bitmap has no transparency; use an opaque colour");
    }
    // Checked at the definition so that the message points at the colour line instead of at each
    // pixel drawn with it.
    if (out.format == ArtFormat::kBitmap4 && StandardIndex(RgbOf(argb)) < 0) {
      return Fail("colour " + std::string(words[2]) +
                  " is not one of the 16 standard colours of a 4-bit bitmap");
    }
    defined[c] = true;
    palette[c] = argb;
    return true;
  }

  bool Cell() {
    if (!IsBitmap()) return Fail("an icon is drawn in images, not cells");
    if (!sizeSeen) return Fail("size must come before the first cell");
    // Also catches more cells than pixels: 12 % 20 is 12, not 0. Past this check the cell width is
    // at least 1.
    if (out.bitmap.width % out.cells != 0) {
      return Fail("width " + std::to_string(out.bitmap.width) + " does not split into " +
                  std::to_string(out.cells) + " cells");
    }
    if (cellsDrawn == out.cells) {
      return Fail("more cells than the " + std::to_string(out.cells) + " declared");
    }
    const int cellWidth = out.bitmap.width / out.cells;
    Picture cell(cellWidth, out.bitmap.height);
    // Rows fills a separate picture, so the strip receives a cell only once all its rows have been
    // accepted.
    if (!Rows(cell)) return false;
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cellWidth; ++x)
        out.bitmap.At(cellsDrawn * cellWidth + x, y) = cell.At(x, y);
    }
    ++cellsDrawn;
    return true;
  }

  bool Image(const std::vector<std::string_view>& words) {
    if (IsBitmap()) return Fail("a bitmap is drawn in cells, not images");
    const auto n = words.size() >= 2 ? Number(words[1]) : std::nullopt;
    if (!n || *n < 1 || *n > kLargestIcon) {
      return Fail("image needs its size, a whole number from 1 to " + std::to_string(kLargestIcon));
    }
    for (const Picture& earlier : out.icons) {
      // Images are square, so comparing widths is enough to find a repeated size.
      if (earlier.width == *n)
        return Fail("a " + std::to_string(*n) + " x " + std::to_string(*n) +
                    " image is drawn twice");
    }
    Picture image(*n, *n);
    if (!Rows(image)) return false;
    out.icons.push_back(std::move(image));
    return true;
  }

  // The picture's rows follow its heading line at once, one line each.
  bool Rows(Picture& picture) {
    // Reading rows moves lineNumber on, so the heading's number is kept to name the picture that
    // ran out of lines.
    const int heading = lineNumber;
    for (int y = 0; y < picture.height; ++y) {
      std::string_view row;
      if (!NextLine(row)) {
        return Fail(heading, "the picture has " + std::to_string(y) + " of its " +
                                 std::to_string(picture.height) + " rows");
      }
      // Only the right end is trimmed. A leading blank counts as a column and then fails as an
      // undefined colour.
      row = TrimRight(row);
      if (static_cast<int>(row.size()) != picture.width) {
        return Fail("row is " + std::to_string(row.size()) + " characters wide, not " +
                    std::to_string(picture.width));
      }
      for (int x = 0; x < picture.width; ++x) {
        // Taken as unsigned so that a byte above 0x7F gives an index from 128 to 255 and not a
        // negative one.
        const unsigned char c = static_cast<unsigned char>(row[static_cast<std::size_t>(x)]);
        if (!defined[c]) {
          return Fail("column " + std::to_string(x + 1) + ": '" +
                      std::string(1, row[static_cast<std::size_t>(x)]) +
                      "' is not a colour of this source");
        }
        picture.At(x, y) = palette[c];
      }
    }
    return true;
  }

  // Looks for what only the end of the source can show to be absent. Too many cells were already
  // refused in Cell, so a differing count here means too few.
  void Finish() {
    if (!formatSeen) {
      Fail("the source is empty; it must start with a format line");
    } else if (IsBitmap() && !sizeSeen) {
      Fail("a bitmap needs a size line");
    } else if (IsBitmap() && cellsDrawn != out.cells) {
      Fail(lineNumber, std::to_string(cellsDrawn) + " of the " + std::to_string(out.cells) +
                           " cells are drawn");
    } else if (!IsBitmap() && out.icons.empty()) {
      Fail("an icon needs at least one image");
    }
  }

  const std::string& fileName;
  ArtSource& out;
  std::vector<std::string_view> lines;
  std::size_t next = 0;
  int lineNumber = 0;
  bool formatSeen = false;
  bool sizeSeen = false;
  int cellsDrawn = 0;
  // Tells an undefined character from one defined as clear, as both have 0 in palette.
  std::array<bool, 256> defined{};
  std::array<std::uint32_t, 256> palette{};
  std::string message;
  int errorLine = 0;
};

}  // namespace

bool ParseArtSource(std::string_view text, const std::string& fileName, ArtSource& out,
                    std::string& error) {
  // The parser relies on the defaults set here, such as one cell when there is no cells line, so
  // results of an earlier call must not remain.
  out = ArtSource();
  return Parser(text, fileName, out).Run(error);
}

bool LoadArtSource(const std::filesystem::path& path, ArtSource& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return false;
  }
  // The parser keeps views into this string, which therefore has to live until ParseArtSource
  // returns.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseArtSource(text, path.string(), out, error);
}

}  // namespace art
