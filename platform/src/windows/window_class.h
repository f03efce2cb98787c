#pragma once
// Registered window classes: the program's own (per instance) and the system's (STATIC,
// BUTTON, the common controls), found by name without regard to case or by atom.
// Callers hold the window-system lock.
#include <memory>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "text_util.h"

namespace platform::windows {

struct WindowClassRecord {
  std::u16string name;
  std::string narrowName;
  ATOM atom = 0;
  bool system = false;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  // The menu name as given: an integer id is kept as the pointer value itself.
  LPCWSTR menuId = nullptr;
  std::u16string menuName;
  std::string narrowMenuName;
  int liveWindows = 0;

  // The description as the class calls report it (the name pointers point into this record).
  WNDCLASS Describe() const;
  WNDCLASSA DescribeNarrow() const;
};

class ClassRegistry {
 public:
  // 0 when a class of that name is already registered for that instance (or the system),
  // or the description is unusable.
  ATOM Add(std::shared_ptr<WindowClassRecord> record);
  // The instance's own class first, then a system class.
  std::shared_ptr<WindowClassRecord> Find(const text::ClassKey& key, HINSTANCE instance) const;
  // Refused for system classes and for classes that still have windows.
  bool Remove(const text::ClassKey& key, HINSTANCE instance);

 private:
  static bool Matches(const WindowClassRecord& r, const text::ClassKey& key);
  ATOM NextAtom();

  std::vector<std::shared_ptr<WindowClassRecord>> classes;
  ATOM nextAtom = 0xC000;
};

}  // namespace platform::windows
