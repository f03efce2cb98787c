#pragma once
// The live menu bars, oldest first: the shell's own empty bar at the bottom, then the
// programs' bars in the order they were made. Only the newest is shown. Safe to use from
// any thread; it never calls a window function itself, it only says which bar to show.
#include <memory>
#include <mutex>
#include <vector>

#include "menu_bar.h"

namespace platform::shell {

class BarStack {
 public:
  // Adds a bar on top; returns the bar that was shown until now (to hide), or null.
  HWND Push(HWND hwnd, std::shared_ptr<MenuBar> bar);
  // Forgets a bar; when it was the one shown, returns the bar to show now, else null.
  HWND Remove(HWND hwnd);
  std::shared_ptr<MenuBar> Find(HWND hwnd) const;
  HWND Visible() const;
  // Oldest first.
  std::vector<HWND> All() const;
  void Clear();

 private:
  struct Entry {
    HWND hwnd;
    std::shared_ptr<MenuBar> bar;
  };
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

}  // namespace platform::shell
