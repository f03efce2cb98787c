#pragma once
// How DrawText cuts its text into lines: prefix characters ("&x" underlines x, "&&" is one
// "&"), line breaks (CR, LF or CR LF) unless the text is one line, and breaks between words
// where a word would pass the right edge. A word wider than the whole line is not split.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace platform::drawing {

struct TextLine {
  std::u32string text;
  int underline = -1;  // index in `text` of the character with the prefix mark, or -1
  int width = 0;       // sum of the advances
};

using AdvanceFunction = std::function<int(char32_t)>;

// `format` uses DT_SINGLELINE, DT_WORDBREAK and DT_NOPREFIX; `maxWidth` matters only with
// DT_WORDBREAK. Empty text gives no lines; every line break gives a line, even an empty one.
std::vector<TextLine> LayoutText(std::u32string_view text, UINT format, int maxWidth,
                                 const AdvanceFunction& advance);

}  // namespace platform::drawing
