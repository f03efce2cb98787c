/*
 * Text is turned into measured lines in three stages: prefix marks are resolved, the result is
 * split at line breaks, and each paragraph becomes one line or is wrapped at spaces. Underline
 * flags travel with their characters until MakeLine turns them into an index. Widths come only
 * from the caller's advance function, so nothing here depends on a font or a device.
 */
#include "text_layout.h"

namespace platform::drawing {

namespace {

// These must keep the values of DT_WORDBREAK, DT_SINGLELINE and DT_NOPREFIX, because LayoutText
// tests the caller's format bits against them.
constexpr UINT kWordBreak = 0x10;
constexpr UINT kSingleLine = 0x20;
constexpr UINT kNoPrefix = 0x800;

struct Mark {
  char32_t c;
  bool underline;
};
using Marked = std::vector<Mark>;

// Drops each mark and flags the character after it: "A&&B&C" becomes "A&BC" with only C
// underlined. Without `prefixes`, every "&" stays as text.
Marked ApplyPrefixes(std::u32string_view text, bool prefixes) {
  Marked out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (prefixes && text[i] == U'&') {
      if (i + 1 == text.size()) break;  // a lone mark at the end shows nothing
      ++i;
      out.push_back({text[i], text[i] != U'&'});
      continue;
    }
    out.push_back({text[i], false});
  }
  return out;
}

std::vector<Marked> SplitParagraphs(const Marked& text, bool singleLine) {
  // Starting with one paragraph means the result is never empty. A break at the very end adds an
  // empty paragraph: "a" followed by CR LF gives "a" and "".
  std::vector<Marked> paragraphs(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i].c;
    if (c != U'\r' && c != U'\n') {
      paragraphs.back().push_back(text[i]);
      continue;
    }
    if (singleLine) continue;  // line breaks do not break a single line
    if (c == U'\r' && i + 1 < text.size() && text[i + 1].c == U'\n') ++i;
    paragraphs.emplace_back();
  }
  return paragraphs;
}

TextLine MakeLine(const Marked& text, std::size_t begin, std::size_t end,
                  const AdvanceFunction& advance) {
  TextLine line;
  for (std::size_t i = begin; i < end; ++i) {
    // A line holds a single underline index, so when several characters are flagged the last one
    // wins.
    if (text[i].underline) line.underline = static_cast<int>(line.text.size());
    line.text.push_back(text[i].c);
    line.width += advance(text[i].c);
  }
  return line;
}

// Fills each line greedily and goes back to the latest space when a word does not fit. With
// advances of 10 and a limit of 50, "ab cd ef" stops at "e", giving "ab cd" and then "ef".
void Wrap(const Marked& text, int maxWidth, const AdvanceFunction& advance,
          std::vector<TextLine>& lines) {
  std::size_t start = 0;
  do {
    int width = 0;
    std::size_t nextWord = start;  // where a line started after the latest space would begin
    std::size_t i = start;
    for (; i < text.size(); ++i) {
      const bool space = text[i].c == U' ';
      const int w = advance(text[i].c);
      // A space never forces a break, so spaces may run past the edge. Requiring `nextWord >
      // start` lets a word too wide for the line stay whole, and guarantees that each break moves
      // `start` forward, so the loop ends.
      if (!space && width + w > maxWidth && nextWord > start) break;
      width += w;
      if (space) nextWord = i + 1;
    }
    if (i == text.size()) {
      lines.push_back(MakeLine(text, start, text.size(), advance));
      return;
    }
    std::size_t end = nextWord;
    while (end > start && text[end - 1].c == U' ') --end;  // spaces at a break are not shown
    lines.push_back(MakeLine(text, start, end, advance));
    start = nextWord;
  } while (start < text.size());
}

}  // namespace

std::vector<TextLine> LayoutText(std::u32string_view text, UINT format, int maxWidth,
                                 const AdvanceFunction& advance) {
  std::vector<TextLine> lines;
  // Needed because SplitParagraphs would turn empty text into one empty line.
  if (text.empty()) return lines;
  const Marked marked = ApplyPrefixes(text, (format & kNoPrefix) == 0);
  const bool singleLine = (format & kSingleLine) != 0;
  for (const Marked& paragraph : SplitParagraphs(marked, singleLine)) {
    if ((format & kWordBreak) != 0 && !singleLine && !paragraph.empty()) {
      Wrap(paragraph, maxWidth, advance, lines);
    } else {
      lines.push_back(MakeLine(paragraph, 0, paragraph.size(), advance));
    }
  }
  return lines;
}

}  // namespace platform::drawing
