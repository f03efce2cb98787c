/*
 * Turns a standard button into one drawn from a strip of images. LoadStrip() fills the image list,
 * OnAttach() makes the button owner-drawn and gives it the size of one image, and OnPaint() asks
 * the button for its state and draws the image that fits. The base class supplies the white
 * background and the repaint when the pushed state changes.
 */
#include "framework/painted_button.h"

#include "framework/application.h"
#include "paint_once.h"
#include "platform/controls.h"

namespace {

// A COLORREF holds blue, green, red from the high byte down, so this is red 0, green 128, blue
// 128. Strip pixels of this colour are not drawn.
constexpr COLORREF kTransparent = 0x808000;
// SetWindowPos flags: resize only, leaving position and z-order alone.
constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER;

HINSTANCE ProgramInstance() {
  const Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

}  // namespace

// ---- PaintedButton -----------------------------------------------------------------------

LRESULT PaintedButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (PaintOnce(handle, [this](const PAINTSTRUCT& paint) { return OnPaint(paint); })) return 0;
      return CallReplaced(message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT own{};
      GetWindowRect(handle, &own);
      const RECT atOrigin{0, 0, own.right - own.left, own.bottom - own.top};
      FillRect(reinterpret_cast<HDC>(wParam), &atOrigin,
               static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      return 1;
    }
    case BM_SETSTATE: {
      const auto state = static_cast<std::int32_t>(wParam);
      // Repeated messages with the same state cause no repaint, which avoids flicker.
      if (state != lastState) {
        // Erase too: the pressed image's transparent pixels must not keep the old face.
        InvalidateRect(handle, nullptr, TRUE);
        lastState = state;
      }
      return CallReplaced(message, wParam, lParam);
    }
    default:
      return Control::WindowProc(message, wParam, lParam);
  }
}

// ---- ImageList ---------------------------------------------------------------------------

ImageList::~ImageList() { Attach(nullptr); }

// The list is owned here: the old one is destroyed, and null just empties the holder.
void ImageList::Attach(HIMAGELIST next) {
  if (list != nullptr) ImageList_Destroy(list);
  list = next;
}

// The number of images follows from the bitmap's width: a strip 96 pixels wide with an
// `imageWidth` of 24 gives 4.
bool ImageList::LoadStrip(UINT bitmapId, int imageWidth) {
  Attach(ImageList_LoadImage(ProgramInstance(), MAKEINTRESOURCE(static_cast<WORD>(bitmapId)),
                             imageWidth, 0, kTransparent, IMAGE_BITMAP, 0));
  return list != nullptr;
}

// ---- ImageButton -------------------------------------------------------------------------

void ImageButton::OnAttach() {
  const auto style = static_cast<DWORD>(GetWindowLong(handle, GWL_STYLE));
  // BS_OWNERDRAW is 0x0B, more than one bit, so all of them are compared: BS_DEFPUSHBUTTON, 0x01,
  // shares one and would pass a plain nonzero test.
  if ((style & BS_OWNERDRAW) != BS_OWNERDRAW) {
    SetWindowLong(handle, GWL_STYLE, static_cast<LONG_PTR>(style | BS_OWNERDRAW));
  }
  int width = 0;
  int height = 0;
  // Without a loaded strip the button keeps its size.
  if (ImageList_GetIconSize(images.Handle(), &width, &height)) {
    SetWindowPos(handle, nullptr, 0, 0, width, height, kResizeOnly);
  }
}

// Image 0 is normal, 1 pushed, 2 focused and 3 disabled, with pushed winning over focus and focus
// over disabled. Shorter strips fall back to 0: a disabled button without focus gets image 3 from
// a strip of four, but 0 from a strip of three.
int ImageButton::ChooseImage(LRESULT state, int imageCount, bool disabled) {
  if ((state & BST_PUSHED) != 0) return 1;
  if (imageCount < 3) return 0;
  if ((state & BST_FOCUS) != 0) return 2;
  if (imageCount >= 4 && disabled) return 3;
  return 0;
}

bool ImageButton::OnPaint(const PAINTSTRUCT& paint) {
  const LRESULT state = SendMessage(handle, BM_GETSTATE, 0, 0);
  const int image = ChooseImage(state, ImageList_GetImageCount(images.Handle()),
                                IsWindowEnabled(handle) == FALSE);
  ImageList_Draw(images.Handle(), image, paint.hdc, 0, 0, ILD_NORMAL);
  return true;
}
