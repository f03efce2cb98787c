#pragma once
// Buttons that draw their own face: the painted-button procedure, and picture buttons
// drawn from an image strip. They bind to BUTTON controls of a dialog by Subclass.
#include <cstdint>

#include "framework/window.h"
#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/windows.h"

// A button painted by its object. The face is repainted (background erased white) whenever
// the button's pressed state changes.
class PaintedButton : public Control {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Paints inside BeginPaint / EndPaint; false passes WM_PAINT on to the replaced procedure.
  virtual bool OnPaint(const PAINTSTRUCT& paint) = 0;

 protected:
  // The last BM_SETSTATE value seen; -1 so that the first one always repaints.
  std::int32_t lastState = -1;
};

// The owner of one image list: replacing the list or destroying the owner destroys the list.
class ImageList {
 public:
  ImageList() = default;
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  void Attach(HIMAGELIST next);
  // Cuts the program's bitmap `bitmapId` into images `imageWidth` wide, with 0x808000 as
  // the transparent colour, and holds the list (null when loading fails).
  bool LoadStrip(UINT bitmapId, int imageWidth);
  HIMAGELIST Handle() const { return list; }

 private:
  HIMAGELIST list = nullptr;
};

// A picture button: image 0 normal, 1 pressed, 2 focused, 3 disabled, as far as the strip
// has them.
class ImageButton : public PaintedButton {
 public:
  // Makes the button owner-drawn (so it paints no face of its own) and fits it to one image.
  void OnAttach() override;
  bool OnPaint(const PAINTSTRUCT& paint) override;

  ImageList& Images() { return images; }
  const ImageList& Images() const { return images; }

  // Which image shows for the button state (BM_GETSTATE bits), the number of images in
  // the strip and whether the button is disabled.
  static int ChooseImage(LRESULT state, int imageCount, bool disabled);

 private:
  ImageList images;
};
