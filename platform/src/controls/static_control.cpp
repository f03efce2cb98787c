// STATIC: text aligned left, centred or right, a bitmap or an icon, on the background brush
// its parent gives for WM_CTLCOLORSTATIC.
#include <string>

#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "host/drawing.h"
#include "platform/controls.h"
#include "platform/gdi.h"

namespace platform::controls {
namespace {

// Implements a static control as a window procedure over a per-window state record. WM_CREATE
// makes the record and loads any picture named by the template; later messages look the record up,
// and WM_DESTROY takes it out and frees the picture if the control owns it. Text stays with
// DefWindowProc and is read again at each paint, while the picture and font handles live in the
// record. A change of text or picture invalidates the window, so drawing happens in the paint path
// alone.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;  // HBITMAP or HICON, as imageType says
  UINT imageType = IMAGE_BITMAP;
  bool ownsImage = false;  // loaded from the template's ordinal: freed with the control
};

StateTable<StaticState>& States() {
  static StateTable<StaticState> table;
  return table;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD TypeOf(HWND hwnd) { return Style(hwnd) & SS_TYPEMASK; }

// Leaves *size untouched when it returns false, as it does for a null image. A bitmap reports its
// size through GetObject; an icon is first turned into pixels and measured from those.
bool ImageSize(HANDLE image, UINT type, SIZE* size) {
  if (image == nullptr) return false;
  if (type == IMAGE_BITMAP) {
    BITMAP bm{};
    if (GetObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(image)), sizeof(bm), &bm) == 0) {
      return false;
    }
    *size = SIZE{bm.bmWidth, bm.bmHeight};
    return true;
  }
  Surface pixels;
  if (!drawing::IconImage(static_cast<HICON>(image), &pixels)) return false;
  *size = SIZE{pixels.width, pixels.height};
  return true;
}

// Frees only a picture the control loaded itself; one set by message is just forgotten. Both
// fields are reset either way, so a second call does nothing.
void FreeImage(StaticState& s) {
  if (s.ownsImage && s.image != nullptr) {
    if (s.imageType == IMAGE_BITMAP) {
      DeleteObject(static_cast<HGDIOBJ>(static_cast<HBITMAP>(s.image)));
    } else {
      DestroyIcon(static_cast<HICON>(s.image));
    }
  }
  s.image = nullptr;
  s.ownsImage = false;
}

// Bitmap and icon statics take the size of their picture.
void FitToImage(HWND hwnd, const StaticState& s) {
  const DWORD type = TypeOf(hwnd);
  // Text statics keep the size they were created with.
  if (type != SS_BITMAP && type != SS_ICON) return;
  SIZE size{};
  if (!ImageSize(s.image, s.imageType, &size)) return;
  // SWP_NOMOVE makes the two zero coordinates ignored, so the top left corner stays put and only
  // the size follows the picture.
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A template names the picture of a bitmap or icon static as 0xFFFF and its resource number.
void LoadTemplateImage(HWND hwnd, StaticState& s, const CREATESTRUCT& cs) {
  const DWORD type = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
  if (type != SS_BITMAP && type != SS_ICON) return;
  // The order of the tests matters: a null name or an integer resource value is no pointer to
  // characters, so both are ruled out before the first character is read.
  if (cs.lpszName == nullptr || IS_INTRESOURCE(cs.lpszName) || cs.lpszName[0] != 0xFFFF) return;
  // The character after the 0xFFFF mark is the number itself: a name of {0xFFFF, 101} loads
  // resource 101.
  const LPCWSTR id = MAKEINTRESOURCE(cs.lpszName[1]);
  if (type == SS_BITMAP) {
    s.image = LoadBitmap(cs.hInstance, id);
    s.imageType = IMAGE_BITMAP;
  } else {
    s.image = LoadIcon(cs.hInstance, id);
    s.imageType = IMAGE_ICON;
  }
  // A failed load leaves nothing to free, and the control then stays at its template size.
  s.ownsImage = s.image != nullptr;
  // The ordinal is no text.
  static const WCHAR empty[1] = {0};
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(empty));
  FitToImage(hwnd, s);
}

void DrawBitmap(HDC hdc, HBITMAP bitmap) {
  BITMAP bm{};
  if (GetObject(static_cast<HGDIOBJ>(bitmap), sizeof(bm), &bm) == 0) return;
  HDC memory = CreateCompatibleDC(hdc);
  if (memory == nullptr) return;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  if (previous != HGDI_ERROR) {
    BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before it goes, since the bitmap outlives this call
    // and its owner may later select or delete it.
    SelectObject(memory, previous);
  }
  DeleteDC(memory);
}

// Maps the static style to DrawText flags: SS_CENTER with SS_NOPREFIX gives DT_NOPREFIX, DT_CENTER
// and DT_WORDBREAK. Types without a case of their own are drawn as wrapped left text.
UINT TextFormat(DWORD style) {
  UINT format = (style & SS_NOPREFIX) != 0 ? DT_NOPREFIX : 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      return format | DT_CENTER | DT_WORDBREAK;
    case SS_RIGHT:
      return format | DT_RIGHT | DT_WORDBREAK;
    case SS_LEFTNOWORDWRAP:
      return format | DT_LEFT;
    default:
      return format | DT_LEFT | DT_WORDBREAK;
  }
}

void Paint(HWND hwnd, const StaticState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const RECT client = ClientRectOf(hwnd);
  // The parent is handed this same hdc and may set text colours in it, so this comes before the
  // disabled colour below, which then wins.
  FillRect(hdc, &client, ParentBrush(hwnd, hdc));
  const DWORD style = Style(hwnd);
  switch (style & SS_TYPEMASK) {
    case SS_BITMAP:
      // The style picks the kind of drawing and imageType says what the handle really is. Both
      // must agree: an SS_BITMAP control holding an icon shows only its background.
      if (s.image != nullptr && s.imageType == IMAGE_BITMAP)
        DrawBitmap(hdc, static_cast<HBITMAP>(s.image));
      break;
    case SS_ICON:
      if (s.image != nullptr && s.imageType == IMAGE_ICON)
        DrawIcon(hdc, 0, 0, static_cast<HICON>(s.image));
      break;
    default: {
      const std::u16string text = OwnText(hwnd);
      if (text.empty()) break;
      if ((style & WS_DISABLED) != 0) SetTextColor(hdc, look::kDisabledText);
      SetBkMode(hdc, TRANSPARENT);
      // The braces of this case end the life of `font` before EndPaint gives hdc back.
      SelectedFont font(hdc, s.font);
      RECT area = client;
      DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &area, TextFormat(style));
      break;
    }
  }
  EndPaint(hwnd, &ps);
}

// Serves STM_SETIMAGE and STM_SETICON. An unknown type changes nothing and returns 0. A null image
// clears the picture but keeps the current size, because there is nothing to measure.
LRESULT SetImage(HWND hwnd, StaticState& s, UINT type, HANDLE image) {
  if (type != IMAGE_BITMAP && type != IMAGE_ICON) return 0;
  // The previous picture goes back to the caller, who frees it.
  HANDLE previous = s.image;
  s.image = image;
  s.imageType = type;
  // The new picture belongs to the caller, so WM_DESTROY will not free it. This also gives up a
  // picture loaded from the template, whose handle is returned below.
  s.ownsImage = false;
  FitToImage(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(previous);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto s = States().Create(hwnd);
    LoadTemplateImage(hwnd, *s, *reinterpret_cast<const CREATESTRUCT*>(lParam));
    return 0;
  }
  auto s = States().Find(hwnd);
  // Messages that arrive before WM_CREATE or after WM_DESTROY find no record and get the default
  // handling.
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      if (auto taken = States().Take(hwnd)) FreeImage(*taken);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills everything
    case WM_SETTEXT: {
      // The default handler stores the new text first; the repaint then reads it back.
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT:
      // The font is borrowed: the control keeps the handle and does not delete it, so it must
      // outlive its use here.
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETIMAGE:
      return SetImage(hwnd, *s, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE:
      // Asking for the kind of picture not currently held gives 0 instead of a handle of the wrong
      // type.
      return static_cast<UINT>(wParam) == s->imageType ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETICON:
      return SetImage(hwnd, *s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON:
      return s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
