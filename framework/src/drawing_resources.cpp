/*
 * Wraps GDI resources so that each one is released by its matching call: window DCs by ReleaseDC,
 * memory DCs by DeleteDC, fonts and bitmaps by DeleteObject. A canvas joins a memory DC, a bitmap
 * and the selection that puts one into the other, and building it anew releases the previous set
 * first. The order of release matters, because GDI does not delete a bitmap that is still selected
 * into a DC: the displaced object goes back, then the bitmap is deleted, then the DC.
 */
#include "framework/drawing_resources.h"

#include <cstring>

#include "framework/application.h"

namespace {

FontHandle* titleFont = nullptr;

HINSTANCE ProgramInstance() {
  const Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

}  // namespace

// ---- Device contexts ---------------------------------------------------------------------

WindowDC::WindowDC(HWND owner) : DeviceContext(GetDC(owner)), window(owner) {}

WindowDC::~WindowDC() {
  if (dc != nullptr) ReleaseDC(window, dc);
}

MemoryDC::~MemoryDC() { Delete(); }

bool MemoryDC::Delete() { return dc == nullptr || DeleteDC(dc) != FALSE; }

// Clears the handle even when deletion fails, so that the destructor's Delete() finds null and
// does not delete the DC twice.
bool MemoryDC::DeleteAndForget() {
  const bool deleted = Delete();
  dc = nullptr;
  return deleted;
}

// ---- Selections --------------------------------------------------------------------------

SelectedObject::~SelectedObject() { Restore(); }

// Restore() needs both the DC and the displaced object. Selecting again without restoring would
// lose the first displaced object; Reselect() restores before it selects.
void SelectedObject::Select(HDC into, HGDIOBJ object) {
  dc = into;
  displaced = SelectObject(into, object);
}

void SelectedObject::Restore() {
  // After a failed selection there is nothing of ours in the DC to take out.
  if (displaced != nullptr && displaced != HGDI_ERROR) SelectObject(dc, displaced);
}

// With the displaced object forgotten, a later Restore(), such as the destructor's, does nothing.
void SelectedObject::RestoreAndForget() {
  Restore();
  displaced = nullptr;
}

void SelectedObject::Reselect(HDC into, HGDIOBJ object) {
  Restore();
  Select(into, object);
}

// ---- Drawing objects ---------------------------------------------------------------------

GdiObject::~GdiObject() { DeleteObject(object); }

// The old object must already be out of every DC. A null `next` just empties the holder.
void GdiObject::Reset(HGDIOBJ next) {
  DeleteObject(object);
  object = next;
}

bool FontHandle::Create(LONG height, DWORD flags) {
  LOGFONT description;
  std::memset(&description, 0, sizeof(description));
  description.lfHeight = height;
  if ((flags & kBold) != 0) description.lfWeight = FW_EXTRABOLD;
  if ((flags & kItalic) != 0) description.lfItalic = TRUE;
  const char16_t face[] = u"Tahoma";
  // sizeof(face) includes the terminator: 7 characters of 2 bytes make 14 bytes, within the 32
  // characters of lfFaceName.
  std::memcpy(description.lfFaceName, face, sizeof(face));
  Reset(CreateFontIndirect(&description));
  return object != nullptr;
}

// The pointer is borrowed: nothing here deletes the font, so it must outlive its use as the title
// font.
FontHandle* TitleFont() { return titleFont; }

void SetTitleFont(FontHandle* font) { titleFont = font; }

// ---- Canvases ----------------------------------------------------------------------------

MemoryCanvas::~MemoryCanvas() { Release(); }

template <class MakeBitmap>
HDC MemoryCanvas::Build(HDC reference, MakeBitmap made) {
  Release();
  dc = CreateCompatibleDC(reference);
  if (dc == nullptr) return nullptr;
  bitmap.Reset(made());
  selection.Select(dc, bitmap.Handle());
  return dc;
}

HDC MemoryCanvas::CreateBlank(HDC reference, int width, int height) {
  // Compatible with the reference, not with the new DC: a fresh memory DC is monochrome.
  return Build(reference, [&] { return CreateCompatibleBitmap(reference, width, height); });
}

HDC MemoryCanvas::LoadFromResource(HDC reference, UINT resourceId) {
  return Build(reference, [&] {
    return LoadBitmap(ProgramInstance(), MAKEINTRESOURCE(static_cast<WORD>(resourceId)));
  });
}

void MemoryCanvas::Release() {
  selection.RestoreAndForget();
  bitmap.Reset(nullptr);
  DeleteAndForget();
}

// ---- Helpers -----------------------------------------------------------------------------

bool BlitRect(HDC destination, HDC source, const RECT& rect) {
  // Source and destination share coordinates. The right and bottom edges are exclusive: left 10
  // and right 30 copy 20 columns.
  return BitBlt(destination, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                source, rect.left, rect.top, SRCCOPY) != FALSE;
}

bool BitmapSize(HBITMAP bitmap, std::int32_t& width, std::int32_t& height) {
  BITMAP description{};
  // On failure `width` and `height` keep their old values.
  if (GetObject(bitmap, sizeof(description), &description) == 0) return false;
  width = description.bmWidth;
  height = description.bmHeight;
  return true;
}
