/*
 * Keeps two images of the screen, so a reader never sees a half-finished paint that has not been
 * published. Painters draw on the surface from Live, then Publish copies the pixels that differ
 * into the second image, widens the pending area and calls Changed, which raises the count and
 * wakes WaitForChange. DrawChanges hands over that pending area and resets it. One mutex guards
 * the members, but not the drawing done through a pointer from Live.
 */
#include "screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/windows.h"
#include "platform/windows.h"
#include "rect_math.h"

namespace platform::windows {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxSide = 8192;

// TONEWISE_SCREEN_SIZE is "WxH"; anything else leaves the handheld's 240 x 320 (the host
// warns of it when it starts).
void SizeFromEnvironment(int& width, int& height) {
  width = 240;
  height = 320;
  // A failed parse leaves both outputs untouched, so the defaults above survive an unset variable
  // (null) as well as a malformed one.
  ParseScreenSize(std::getenv("TONEWISE_SCREEN_SIZE"), width, height);
}

// A whole number of one to four digits from `text` on, up to `end`.
bool ParseSide(const char*& text, char end, int& side) {
  int value = 0;
  int digits = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    // Four digits cap the value at 9999, so it cannot overflow before the range check; "00240" is
    // refused for its length.
    if (++digits > 4) return false;
    value = value * 10 + (*text - '0');
  }
  if (digits == 0 || *text != end || value < 1 || value > kMaxSide) return false;
  side = value;
  return true;
}

}  // namespace

bool ParseScreenSize(const char* text, int& width, int& height) {
  if (text == nullptr) return false;
  int w = 0;
  int h = 0;
  if (!ParseSide(text, 'x', w)) return false;
  // ParseSide stops on the terminator without consuming it: for "240x320" the text now starts at
  // the "x".
  ++text;
  if (!ParseSide(text, '\0', h)) return false;
  width = w;
  height = h;
  return true;
}

ScreenState& ScreenState::Get() {
  static ScreenState* state = new ScreenState;
  return *state;
}

ScreenState::ScreenState() {
  int w = 0;
  int h = 0;
  SizeFromEnvironment(w, h);
  live = std::make_shared<Surface>(w, h, kWhite);
  published = *live;
  workArea = RECT{0, 0, w, h};
}

std::shared_ptr<Surface> ScreenState::Live() {
  std::lock_guard<std::mutex> lock(mutex);
  return live;
}

RECT ScreenState::Bounds() {
  std::lock_guard<std::mutex> lock(mutex);
  return RECT{0, 0, live->width, live->height};
}

bool ScreenState::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  std::lock_guard<std::mutex> lock(mutex);
  // A new surface replaces the old one, so a painter still holding the old pointer keeps valid
  // memory, though its pixels no longer get published.
  live = std::make_shared<Surface>(width, height, kWhite);
  published = *live;
  unshown = RECT{0, 0, width, height};
  workArea = RECT{0, 0, width, height};
  Changed();
  return true;
}

void ScreenState::Publish(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex);
  // The rows below use the same coordinates in both surfaces, so their sizes must agree.
  if (published.width != live->width || published.height != live->height) return;
  const RECT r = rects::Intersect(area, RECT{0, 0, live->width, live->height});
  if (rects::Empty(r)) return;
  // Programs often repaint whole areas of which little or nothing differs (a display redraws
  // all of itself when a needle moves): only the pixels that differ count as a change, so
  // whoever shows the screen redraws them alone, and an identical repaint wakes nobody.
  const std::size_t w = static_cast<std::size_t>(r.right - r.left);
  // Starts inside out so that min and max can shrink it onto the changed pixels; if no row differs
  // it stays empty.
  RECT differing{r.right, r.bottom, r.left, r.top};
  for (LONG y = r.top; y < r.bottom; ++y) {
    const std::uint32_t* from = &live->At(r.left, y);
    std::uint32_t* to = &published.At(r.left, y);
    if (std::memcmp(from, to, w * sizeof(std::uint32_t)) == 0) continue;
    // The row is known to differ, so both scans stop inside it. With r.left at 10 and pixels 12
    // and 15 changed, first is 2 and last is 6, giving columns 12 up to but excluding 16.
    std::size_t first = 0;
    while (from[first] == to[first]) ++first;
    std::size_t last = w;
    while (from[last - 1] == to[last - 1]) --last;
    std::memcpy(to + first, from + first, (last - first) * sizeof(std::uint32_t));
    differing.left = std::min<LONG>(differing.left, r.left + static_cast<LONG>(first));
    differing.right = std::max<LONG>(differing.right, r.left + static_cast<LONG>(last));
    differing.top = std::min<LONG>(differing.top, y);
    differing.bottom = y + 1;
  }
  if (rects::Empty(differing)) return;
  unshown = rects::Bound(unshown, differing);
  Changed();
}

Surface ScreenState::Snapshot() {
  std::lock_guard<std::mutex> lock(mutex);
  return published;
}

void ScreenState::DrawChanges(const std::function<void(const Surface&, const RECT&)>& draw) {
  std::lock_guard<std::mutex> lock(mutex);
  // The callback runs with the mutex held, so it must not call back into this object.
  draw(published, unshown);
  unshown = RECT{0, 0, 0, 0};
}

std::uint64_t ScreenState::Count() {
  std::lock_guard<std::mutex> lock(mutex);
  return count;
}

std::uint64_t ScreenState::WaitForChange(std::uint64_t lastSeen, clock::Millis timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex);
  const clock::Millis deadline = timeoutMs < 0 ? -1 : clock::Now() + timeoutMs;
  // Testing for inequality means a change made before the wait began returns at once. A result
  // equal to lastSeen means the time ran out.
  clock::WaitUntil(changed, lock, deadline, [&] { return count != lastSeen; });
  return count;
}

RECT ScreenState::WorkArea() {
  std::lock_guard<std::mutex> lock(mutex);
  return workArea;
}

void ScreenState::SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex);
  workArea = area;
}

void ScreenState::Changed() {
  ++count;
  changed.notify_all();
}

}  // namespace platform::windows
