// RegisterClass, GetClassInfo, UnregisterClass, system classes and the arrow cursor.
#include <memory>

#include "host/windows.h"
#include "platform/windows.h"
#include "text_util.h"
#include "window_system.h"

using namespace platform::windows;

namespace {

// Copies the fields that the wide and narrow structures share. Names and menus are left to the
// callers, which store them in both encodings.
template <class WC>
std::shared_ptr<WindowClassRecord> RecordFrom(const WC& wc) {
  auto record = std::make_shared<WindowClassRecord>();
  record->style = wc.style;
  record->proc = wc.lpfnWndProc;
  record->classExtra = wc.cbClsExtra;
  record->windowExtra = wc.cbWndExtra;
  record->instance = wc.hInstance;
  record->icon = wc.hIcon;
  record->cursor = wc.hCursor;
  record->background = wc.hbrBackground;
  return record;
}

// Takes the lock only for the insertion, so callers build and convert the record before calling
// and must not hold the lock themselves.
ATOM Register(std::shared_ptr<WindowClassRecord> record) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().classes.Add(std::move(record));
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  // The class name must be a real string, because it is copied and converted below; an integer in
  // its place is refused with 0.
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  auto record = RecordFrom(*wc);
  record->name = wc->lpszClassName;
  record->narrowName = text::Narrow(record->name);
  // A small integer in the menu pointer is a resource id, not an address. It is kept as it is and
  // must not be read as text.
  if (wc->lpszMenuName != nullptr && IS_INTRESOURCE(wc->lpszMenuName)) {
    record->menuId = wc->lpszMenuName;
  } else if (wc->lpszMenuName != nullptr) {
    record->menuName = wc->lpszMenuName;
    record->narrowMenuName = text::Narrow(record->menuName);
  }
  return Register(std::move(record));
}

ATOM RegisterClass(const WNDCLASSA* wc) {
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  auto record = RecordFrom(*wc);
  record->narrowName = wc->lpszClassName;
  record->name = text::Widen(record->narrowName);
  if (wc->lpszMenuName != nullptr && IS_INTRESOURCE(wc->lpszMenuName)) {
    // The cast changes only the pointer type, so the narrow form of menu id 101 is stored as 101,
    // as from the wide call.
    record->menuId = reinterpret_cast<LPCWSTR>(wc->lpszMenuName);
  } else if (wc->lpszMenuName != nullptr) {
    record->narrowMenuName = wc->lpszMenuName;
    record->menuName = text::Widen(record->narrowMenuName);
  }
  return Register(std::move(record));
}

BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* wc) {
  if (wc == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // The lock stays held until the description is written, so the class cannot be removed or
  // replaced in between.
  auto record = Sys().classes.Find(text::KeyFrom(className), instance);
  if (!record) return FALSE;
  *wc = record->Describe();
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
  if (wc == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto record = Sys().classes.Find(text::KeyFrom(className), instance);
  if (!record) return FALSE;
  *wc = record->DescribeNarrow();
  return TRUE;
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().classes.Remove(text::KeyFrom(className), instance) ? TRUE : FALSE;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().classes.Remove(text::KeyFrom(className), instance) ? TRUE : FALSE;
}

namespace {

// Any non-null value serves: nothing on this host draws a cursor.
struct ArrowCursor {
} theArrow;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name) {
  // The name is compared as a pointer, which works because IDC_ARROW is an integer id. A cursor
  // from a module or with another id gives null.
  if (instance != nullptr || name != IDC_ARROW) return nullptr;
  return reinterpret_cast<HCURSOR>(&theArrow);
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  // The cast is enough because the wide version compares the pointer and does not read through it.
  return LoadCursor(instance, reinterpret_cast<LPCWSTR>(name));
}

namespace platform::windows {

// Registers a class marked as system, with the arrow cursor and no instance set here. Returns
// false for a missing name or procedure, or when the class table gives no atom.
bool RegisterSystemClass(const char16_t* name, WNDPROC proc, UINT style, int windowExtra,
                         HBRUSH background) {
  if (name == nullptr || proc == nullptr) return false;
  auto record = std::make_shared<WindowClassRecord>();
  record->name = name;
  record->narrowName = text::Narrow(record->name);
  record->system = true;
  record->style = style;
  record->proc = proc;
  record->windowExtra = windowExtra;
  record->background = background;
  record->cursor = LoadCursor(nullptr, IDC_ARROW);
  // The dialog templates' class ordinals.
  static constexpr struct {
    const char16_t* name;
    ATOM atom;
  } kOrdinals[] = {{u"BUTTON", 0x80},  {u"EDIT", 0x81},      {u"STATIC", 0x82},
                   {u"LISTBOX", 0x83}, {u"SCROLLBAR", 0x84}, {u"COMBOBOX", 0x85}};
  // Letter case is ignored, so "Button" also gets 0x80 and a template that names the class by that
  // number can find it. A name outside the table leaves the atom unset here.
  for (const auto& o : kOrdinals) {
    if (text::EqualNoCase(record->name, o.name)) record->atom = o.atom;
  }
  return Register(std::move(record)) != 0;
}

}  // namespace platform::windows
