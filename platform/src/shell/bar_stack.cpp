/*
 * Keeps the bars in a vector whose last element is the visible one, with each method holding the
 * mutex for its whole run. Push and Remove return the window that the caller must hide or show,
 * since they only change the list.
 */
#include "bar_stack.h"

#include <algorithm>

namespace platform::shell {

HWND BarStack::Push(HWND hwnd, std::shared_ptr<MenuBar> bar) {
  std::lock_guard<std::mutex> lock(mutex);
  HWND previous = entries.empty() ? nullptr : entries.back().hwnd;
  entries.push_back(Entry{hwnd, std::move(bar)});
  return previous;
}

HWND BarStack::Remove(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it =
      std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.hwnd == hwnd; });
  if (it == entries.end()) return nullptr;
  // With bars A, B, C, removing C returns B, while removing B returns null because C stays
  // visible.
  const bool wasShown = std::next(it) == entries.end();
  entries.erase(it);
  return (wasShown && !entries.empty()) ? entries.back().hwnd : nullptr;
}

// The shared pointer keeps the bar alive for the caller even if another thread removes it
// meanwhile.
std::shared_ptr<MenuBar> BarStack::Find(HWND hwnd) const {
  std::lock_guard<std::mutex> lock(mutex);
  for (const Entry& e : entries) {
    if (e.hwnd == hwnd) return e.bar;
  }
  return nullptr;
}

HWND BarStack::Visible() const {
  std::lock_guard<std::mutex> lock(mutex);
  return entries.empty() ? nullptr : entries.back().hwnd;
}

std::vector<HWND> BarStack::All() const {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<HWND> out;
  for (const Entry& e : entries) out.push_back(e.hwnd);
  return out;
}

void BarStack::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  entries.clear();
}

}  // namespace platform::shell
