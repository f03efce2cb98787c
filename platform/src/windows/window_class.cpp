/*
 * Stores window classes in one list and looks them up by atom or by name without regard to case.
 * Add rejects duplicates and assigns an atom, Find prefers the instance's own class to a system
 * one, and Remove refuses while windows of the class exist. The Describe methods return pointers
 * into the record, so the record must outlive their results.
 */
#include "window_class.h"

#include <algorithm>

namespace platform::windows {

WNDCLASS WindowClassRecord::Describe() const {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbClsExtra = classExtra;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  // An integer menu id wins over a string, and a class without either reports null.
  wc.lpszMenuName = menuId != nullptr ? menuId : (menuName.empty() ? nullptr : menuName.c_str());
  wc.lpszClassName = name.c_str();
  return wc;
}

WNDCLASSA WindowClassRecord::DescribeNarrow() const {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbClsExtra = classExtra;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = instance;
  wc.hIcon = icon;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszMenuName = menuId != nullptr ? reinterpret_cast<LPCSTR>(menuId)
                                      : (narrowMenuName.empty() ? nullptr : narrowMenuName.c_str());
  wc.lpszClassName = narrowName.c_str();
  return wc;
}

bool ClassRegistry::Matches(const WindowClassRecord& r, const text::ClassKey& key) {
  if (!key.valid) return false;
  // A nonzero atom decides alone; the name is compared only when there is no atom.
  if (key.atom != 0) return r.atom == key.atom;
  return text::EqualNoCase(r.name, key.name);
}

ATOM ClassRegistry::NextAtom() {
  // Atoms of registered names live in 0xC000..0xFFFF; skip any still in use after a wrap.
  for (int tries = 0; tries < 0x4000; ++tries) {
    // The 0x4000 tries cover the whole range once, so reaching the end means every atom is taken
    // and 0 reports failure.
    const ATOM a = nextAtom;
    nextAtom = nextAtom == 0xFFFF ? ATOM(0xC000) : ATOM(nextAtom + 1);
    const bool used =
        std::any_of(classes.begin(), classes.end(), [a](const auto& r) { return r->atom == a; });
    if (!used) return a;
  }
  return 0;
}

ATOM ClassRegistry::Add(std::shared_ptr<WindowClassRecord> record) {
  if (!record || record->name.empty() || record->proc == nullptr) return 0;
  if (record->windowExtra < 0 || record->classExtra < 0) return 0;
  text::ClassKey key;
  key.name = record->name;
  key.valid = true;
  for (const auto& r : classes) {
    // System classes clash with each other whatever their instance, program classes only within
    // one instance. A program may therefore reuse a system class name.
    if (r->system == record->system && (record->system || r->instance == record->instance) &&
        Matches(*r, key)) {
      return 0;
    }
  }
  // An atom already set in the record is kept; only a zero one is assigned here.
  if (record->atom == 0) record->atom = NextAtom();
  if (record->atom == 0) return 0;
  classes.push_back(record);
  return record->atom;
}

std::shared_ptr<WindowClassRecord> ClassRegistry::Find(const text::ClassKey& key,
                                                       HINSTANCE instance) const {
  // Two passes let the instance's class hide a system class of the same name, even if the system
  // one was registered first.
  for (const auto& r : classes) {
    if (!r->system && r->instance == instance && Matches(*r, key)) return r;
  }
  for (const auto& r : classes) {
    if (r->system && Matches(*r, key)) return r;
  }
  return nullptr;
}

bool ClassRegistry::Remove(const text::ClassKey& key, HINSTANCE instance) {
  auto it = std::find_if(classes.begin(), classes.end(), [&](const auto& r) {
    return !r->system && r->instance == instance && Matches(*r, key);
  });
  if (it == classes.end() || (*it)->liveWindows > 0) return false;
  classes.erase(it);
  return true;
}

}  // namespace platform::windows
