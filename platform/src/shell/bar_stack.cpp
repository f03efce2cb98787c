#include "bar_stack.h"

#include <algorithm>

namespace platform::shell {

HWND BarStack::Push(HWND hwnd, std::shared_ptr<MenuBar> bar) {
  std::lock_guard<std::mutex> lock(mutex_);
  HWND previous = entries_.empty() ? nullptr : entries_.back().hwnd;
  entries_.push_back(Entry{hwnd, std::move(bar)});
  return previous;
}

HWND BarStack::Remove(HWND hwnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.hwnd == hwnd; });
  if (it == entries_.end()) return nullptr;
  const bool wasShown = std::next(it) == entries_.end();
  entries_.erase(it);
  return (wasShown && !entries_.empty()) ? entries_.back().hwnd : nullptr;
}

std::shared_ptr<MenuBar> BarStack::Find(HWND hwnd) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& e : entries_) {
    if (e.hwnd == hwnd) return e.bar;
  }
  return nullptr;
}

HWND BarStack::Visible() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.empty() ? nullptr : entries_.back().hwnd;
}

std::vector<HWND> BarStack::All() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HWND> out;
  for (const Entry& e : entries_) out.push_back(e.hwnd);
  return out;
}

void BarStack::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.clear();
}

}  // namespace platform::shell
