#pragma once
// A control that draws into a back buffer the size of its client area and copies the part
// to repaint from there. Derived controls draw into the buffer, and straight onto the
// window where that is quicker.
#include <cstdint>

#include "framework/drawing_resources.h"
#include "framework/window.h"
#include "platform/types.h"
#include "platform/windows.h"

class BufferedControl : public Control {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Copies the paint rectangle from the back buffer; true.
  virtual bool OnPaint(const PAINTSTRUCT& paint);
  // Re-creates the back buffer at the new size, compatible with the window's DC, and
  // records the size.
  virtual void OnSize(WPARAM sizeType, int width, int height);

  const MemoryCanvas& BackBuffer() const { return backBuffer; }
  std::int32_t ClientWidth() const { return clientWidth; }
  std::int32_t ClientHeight() const { return clientHeight; }

 protected:
  MemoryCanvas backBuffer;
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
};
