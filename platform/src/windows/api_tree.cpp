// GetParent, GetWindow, IsChild, GetDlgItem, GetDlgCtrlID, FindWindow.
#include <algorithm>

#include "host/windows.h"
#include "platform/windows.h"
#include "text_util.h"
#include "window_system.h"

using namespace platform::windows;

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return nullptr;
  if (w->parent != nullptr) return w->parent->handle;
  // A top-level window reports its owner only if it is WS_POPUP; GW_OWNER in GetWindow gives the
  // owner whatever the style.
  return (w->style & WS_POPUP) != 0 ? w->owner : nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return nullptr;
  // Child and owner are answered first because they do not need the window's place among its
  // siblings.
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  if (relation == GW_OWNER) return w->owner;
  const auto& siblings = Sys().tree.SiblingsOf(*w);
  auto it = std::find(siblings.begin(), siblings.end(), w);
  if (it == siblings.end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.front()->handle;
    case GW_HWNDLAST:
      return siblings.back()->handle;
    case GW_HWNDNEXT:
      // Past either end the answer is null, not a wrap to the other side.
      return std::next(it) == siblings.end() ? nullptr : (*std::next(it))->handle;
    case GW_HWNDPREV:
      return it == siblings.begin() ? nullptr : (*std::prev(it))->handle;
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto p = Sys().tree.Find(parent);
  auto w = Sys().tree.Find(hwnd);
  if (!p || !w || p == w) return FALSE;
  // Starts at the parent and climbs, so grandchildren and deeper count, while a window is not its
  // own child.
  for (Window* a = w->parent; a != nullptr; a = a->parent) {
    if (a == p.get()) return TRUE;
  }
  return FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto p = Sys().tree.Find(parent);
  if (!p) return nullptr;
  for (const auto& c : p->children) {
    // Direct children only, first match in list order; the stored id is cut to int before
    // comparing.
    if (static_cast<int>(c->id) == id) return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  // Create stores an id only for child windows, so others report 0.
  return (w && w->parent != nullptr) ? static_cast<int>(w->id) : 0;
}

namespace platform::windows {

HWND FindLocalWindow(const char16_t* className, const char16_t* windowName) {
  const text::ClassKey key = text::KeyFrom(className);
  std::lock_guard<std::mutex> lock(Sys().mutex);
  const auto& tops = Sys().tree.TopLevels();
  // Searched from the end, so of two matches the one later in the list wins.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const Window& w = **it;
    if (w.destroying) continue;
    // A null class or title matches anything; a class given by atom is compared by atom, otherwise
    // by name ignoring case.
    if (className != nullptr) {
      const auto& c = *w.windowClass;
      const bool match = key.atom != 0 ? c.atom == key.atom : text::EqualNoCase(c.name, key.name);
      if (!match) continue;
    }
    if (windowName != nullptr && !text::EqualNoCase(w.text, windowName)) continue;
    return w.handle;
  }
  return nullptr;
}

}  // namespace platform::windows

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  // Local windows win over the remote hook, which is asked only when none matches.
  if (HWND local = FindLocalWindow(className, windowName)) return local;
  std::function<HWND(const char16_t*, const char16_t*)> remote;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    remote = Sys().hooks.remote.find;
  }
  return remote ? remote(className, windowName) : nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  const text::ClassKey key = text::KeyFrom(className);
  const std::u16string title = text::Widen(windowName != nullptr ? windowName : "");
  LPCWSTR classArg = className == nullptr ? nullptr
                     : key.atom != 0      ? MAKEINTATOM(key.atom)
                                          : key.name.c_str();
  // Null stays null here, since an empty title would match only windows with no text.
  return FindWindow(classArg, windowName != nullptr ? title.c_str() : nullptr);
}
