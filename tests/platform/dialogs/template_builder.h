#pragma once
// Builds dialog templates in the resource's binary form for the tests: the header with
// its font, then DWORD-aligned items with a class atom or name and a text or an ordinal.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace tw_test {

class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short x, short y, short cx, short cy, WORD pointSize = 9,
                  std::u16string face = u"Tahoma")
      : style_(style),
        x_(x),
        y_(y),
        cx_(cx),
        cy_(cy),
        pointSize_(pointSize),
        face_(std::move(face)) {}

  struct Item {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    WORD classAtom = 0;  // used when className is empty
    std::u16string className;
    std::u16string text;
    WORD textOrdinal = 0;  // used when non-zero: 0xFFFF + ordinal
  };

  TemplateBuilder& Add(const Item& item) {
    items_.push_back(item);
    return *this;
  }
  TemplateBuilder& Control(WORD atom, const std::u16string& text, WORD id, DWORD style, short x,
                           short y, short cx, short cy) {
    return Add(Item{style, x, y, cx, cy, id, atom, u"", text, 0});
  }
  TemplateBuilder& Control(const std::u16string& className, const std::u16string& text, WORD id,
                           DWORD style, short x, short y, short cx, short cy) {
    return Add(Item{style, x, y, cx, cy, id, 0, className, text, 0});
  }

  // The bytes; the vector keeps them DWORD-aligned in memory.
  const DLGTEMPLATE* Build() {
    std::vector<std::uint8_t> b;
    Dword(b, style_);
    Dword(b, 0);
    Word(b, static_cast<WORD>(items_.size()));
    Word(b, static_cast<WORD>(x_));
    Word(b, static_cast<WORD>(y_));
    Word(b, static_cast<WORD>(cx_));
    Word(b, static_cast<WORD>(cy_));
    Word(b, 0);  // no menu
    Word(b, 0);  // the dialog class
    Word(b, 0);  // no title
    if ((style_ & DS_SETFONT) != 0) {
      Word(b, pointSize_);
      String(b, face_);
    }
    for (const Item& item : items_) {
      while (b.size() % 4 != 0) b.push_back(0);
      Dword(b, item.style);
      Dword(b, 0);
      Word(b, static_cast<WORD>(item.x));
      Word(b, static_cast<WORD>(item.y));
      Word(b, static_cast<WORD>(item.cx));
      Word(b, static_cast<WORD>(item.cy));
      Word(b, item.id);
      if (item.className.empty()) {
        Word(b, 0xFFFF);
        Word(b, item.classAtom);
      } else {
        String(b, item.className);
      }
      if (item.textOrdinal != 0) {
        Word(b, 0xFFFF);
        Word(b, item.textOrdinal);
      } else {
        String(b, item.text);
      }
      Word(b, 0);  // no creation data
    }
    words_.assign((b.size() + 3) / 4, 0);
    std::copy(b.begin(), b.end(), reinterpret_cast<std::uint8_t*>(words_.data()));
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
  }

 private:
  static void Word(std::vector<std::uint8_t>& b, WORD w) {
    b.push_back(static_cast<std::uint8_t>(w & 0xFF));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  static void Dword(std::vector<std::uint8_t>& b, DWORD d) {
    Word(b, static_cast<WORD>(d & 0xFFFF));
    Word(b, static_cast<WORD>(d >> 16));
  }
  static void String(std::vector<std::uint8_t>& b, const std::u16string& s) {
    for (char16_t c : s) Word(b, static_cast<WORD>(c));
    Word(b, 0);
  }

  DWORD style_;
  short x_, y_, cx_, cy_;
  WORD pointSize_;
  std::u16string face_;
  std::vector<Item> items_;
  std::vector<std::uint32_t> words_;
};

}  // namespace tw_test
