#pragma once
// Small owners of drawing handles. Each releases what it holds when it goes, so a drawing
// operation can take a device context, a brush or a canvas for its own scope and rely on
// the release on every path out. None of them is copied: each is a member or a local of
// exactly one owner.
#include <cstdint>

#include "platform/gdi.h"
#include "platform/types.h"
#include "platform/windows.h"

// A device-context handle, possibly null. The base owns nothing.
class DeviceContext {
 public:
  explicit DeviceContext(HDC handle = nullptr) : dc(handle) {}
  virtual ~DeviceContext() = default;
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  HDC Handle() const { return dc; }

 protected:
  HDC dc;
};

// The client-area device context of a window, taken on construction and given back to the
// window on destruction.
class WindowDC : public DeviceContext {
 public:
  explicit WindowDC(HWND owner);
  ~WindowDC() override;

 private:
  HWND window;
};

// A memory device context, deleted on destruction.
class MemoryDC : public DeviceContext {
 public:
  explicit MemoryDC(HDC handle = nullptr) : DeviceContext(handle) {}
  ~MemoryDC() override;

  // Deletes the device context; a null one counts as deleted. The handle is kept.
  bool Delete();
  // Delete, then forget the handle.
  bool DeleteAndForget();
};

// One object selected into a device context, and what that selection displaced, so that
// the displaced object can be put back (for a bitmap: so the bitmap can leave the DC before
// it is deleted).
class SelectedObject {
 public:
  SelectedObject() = default;
  virtual ~SelectedObject();
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

  // Selects `object` into `dc`; remembers the DC and the displaced object (or the error
  // result when the selection failed).
  void Select(HDC dc, HGDIOBJ object);
  // Puts the displaced object back, unless there is none or the selection failed. The
  // displaced handle is kept, so a second Restore selects it again.
  void Restore();
  // Restore, then forget the displaced handle.
  void RestoreAndForget();
  // Restore, then Select.
  void Reselect(HDC dc, HGDIOBJ object);

  HGDIOBJ Displaced() const { return displaced; }

 private:
  HDC dc = nullptr;
  HGDIOBJ displaced = nullptr;
};

// One drawing object (bitmap, brush or font), deleted on destruction.
class GdiObject {
 public:
  explicit GdiObject(HGDIOBJ held = nullptr) : object(held) {}
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  // Deletes the held object (a null one is ignored by the system), then holds `next`.
  void Reset(HGDIOBJ next);
  HGDIOBJ Handle() const { return object; }

 protected:
  HGDIOBJ object;
};

// The bitmap a MemoryCanvas owns.
class CanvasBitmap : public GdiObject {
 public:
  explicit CanvasBitmap(HBITMAP bitmap = nullptr) : GdiObject(bitmap) {}
  HBITMAP Bitmap() const { return static_cast<HBITMAP>(object); }
};

// A solid brush for one needle segment, deleted as soon as the segment is filled.
class SegmentBrush : public GdiObject {
 public:
  explicit SegmentBrush(HBRUSH brush = nullptr) : GdiObject(brush) {}
  HBRUSH Brush() const { return static_cast<HBRUSH>(object); }
};

// A font the program creates for itself.
class FontHandle : public GdiObject {
 public:
  // Flag bits for Create.
  static constexpr DWORD kBold = 0x1;
  static constexpr DWORD kItalic = 0x2;

  FontHandle() = default;
  // Tahoma at `height` pixels of cell height; bit 0 of `flags` makes it weight 800, bit 1
  // italic. Replaces (and deletes) any font held before. False when no font was made.
  bool Create(LONG height, DWORD flags);
  HFONT Font() const { return static_cast<HFONT>(object); }
};

// The title font, reachable program-wide while its owner (the tuner's frame) lives; null
// otherwise. Headers draw their titles with it.
FontHandle* TitleFont();
void SetTitleFont(FontHandle* font);

// An off-screen picture: a memory device context with one owned bitmap selected into it.
// Release order is always: the bitmap leaves the DC, the bitmap is deleted, the DC is
// deleted; no handle is used after it is gone.
class MemoryCanvas : public MemoryDC {
 public:
  MemoryCanvas() = default;
  ~MemoryCanvas() override;

  // Releases what the canvas held, then makes a memory DC compatible with `reference`
  // and a width x height bitmap compatible with `reference` too (so it has the screen's
  // colour format, not the new DC's monochrome one), selected into the new DC. Returns
  // the memory DC, or null when none could be made. A bitmap that cannot be made leaves
  // the DC with nothing of ours selected.
  HDC CreateBlank(HDC reference, int width, int height);
  // The same with the program's bitmap resource `resourceId` as the bitmap.
  HDC LoadFromResource(HDC reference, UINT resourceId);
  // Deselects the bitmap, deletes it, deletes the DC. Safe on an empty canvas and twice.
  void Release();

  HBITMAP Bitmap() const { return bitmap.Bitmap(); }

 private:
  // Makes the memory DC and selects `made()`'s bitmap into it.
  template <class MakeBitmap>
  HDC Build(HDC reference, MakeBitmap made);

  SelectedObject selection;
  CanvasBitmap bitmap;
};

// Copies `rect` from `source` to the same coordinates in `destination`.
bool BlitRect(HDC destination, HDC source, const RECT& rect);

// The bitmap's width and height; false (outputs untouched) when it cannot be queried.
bool BitmapSize(HBITMAP bitmap, std::int32_t& width, std::int32_t& height);
