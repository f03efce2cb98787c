#pragma once
// The header at the top of each screen: a blue title in the title font, a one-pixel line
// under it and small picture buttons at its right end. The title and the buttons are
// controls of the dialog template, bound by Subclass; the header makes the line itself.
#include "framework/painted_button.h"
#include "framework/window.h"
#include "platform/types.h"
#include "platform/windows.h"

// The line under a header: paints the top edge of what it is asked to paint.
class SeparatorLine : public Control {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual bool OnPaint(const PAINTSTRUCT& paint);
};

// A title label with a line under it.
class HeaderBar : public Control {
 public:
  // The control identifier of the line the header creates.
  static constexpr int kLineId = 10001;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Draws the label's text; false (the label's own procedure paints) when it has none.
  virtual bool OnPaint(const PAINTSTRUCT& paint);

  // Binds the label and creates the line beside it; false when the label cannot be bound
  // (then no line is made).
  bool Attach(HWND label);
  // Title at (5, 5), 19 high; line at y 24 across the client width.
  void Layout(int clientWidth);

  const SeparatorLine& Line() const { return line; }

 protected:
  SeparatorLine line;
};

// A header with up to two picture buttons at its right end. A bitmap identifier of 0
// leaves that button unbound.
class TwoButtonHeader : public HeaderBar {
 public:
  bool Attach(HWND label, HWND button1, UINT bitmap1, int imageWidth1, HWND button2, UINT bitmap2,
              int imageWidth2);
  // The header's layout, then the buttons from the right edge leftwards, 3 pixels from
  // the edge and the top, 2 pixels apart.
  void Layout(int clientWidth);

  const ImageButton& First() const { return first; }
  const ImageButton& Second() const { return second; }

 protected:
  ImageButton first;
  ImageButton second;
};

// A header with up to three picture buttons. The second and third share one place: the
// screen shows one of them at a time.
class ThreeButtonHeader : public HeaderBar {
 public:
  bool Attach(HWND label, HWND button1, UINT bitmap1, int imageWidth1, HWND button2, UINT bitmap2,
              int imageWidth2, HWND button3, UINT bitmap3, int imageWidth3);
  void Layout(int clientWidth);

  const ImageButton& First() const { return first; }
  const ImageButton& Second() const { return second; }

 protected:
  ImageButton first;
  ImageButton second;
  ImageButton third;
};
