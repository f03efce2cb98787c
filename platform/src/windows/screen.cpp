#include "screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/windows.h"
#include "rect_math.h"

namespace platform::windows {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kMaxSide = 8192;

// TONEWISE_SCREEN_SIZE is "WxH"; anything else leaves the handheld's 240 x 320.
void SizeFromEnvironment(int& width, int& height) {
  width = 240;
  height = 320;
  const char* value = std::getenv("TONEWISE_SCREEN_SIZE");
  if (value == nullptr) return;
  int w = 0;
  int h = 0;
  char tail = 0;
  if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) == 2 && w > 0 && h > 0 && w <= kMaxSide &&
      h <= kMaxSide) {
    width = w;
    height = h;
  }
}

}  // namespace

ScreenState& ScreenState::Get() {
  static ScreenState* state = new ScreenState;
  return *state;
}

ScreenState::ScreenState() {
  int w = 0;
  int h = 0;
  SizeFromEnvironment(w, h);
  live_ = std::make_shared<Surface>(w, h, kWhite);
  published_ = *live_;
  workArea_ = RECT{0, 0, w, h};
}

std::shared_ptr<Surface> ScreenState::Live() {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_;
}

RECT ScreenState::Bounds() {
  std::lock_guard<std::mutex> lock(mutex_);
  return RECT{0, 0, live_->width, live_->height};
}

bool ScreenState::Resize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  live_ = std::make_shared<Surface>(width, height, kWhite);
  published_ = *live_;
  workArea_ = RECT{0, 0, width, height};
  Changed();
  return true;
}

void ScreenState::Publish(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (published_.width != live_->width || published_.height != live_->height) return;
  const RECT r = rects::Intersect(area, RECT{0, 0, live_->width, live_->height});
  if (rects::Empty(r)) return;
  const std::size_t w = static_cast<std::size_t>(r.right - r.left);
  for (LONG y = r.top; y < r.bottom; ++y) {
    std::memcpy(&published_.At(r.left, y), &live_->At(r.left, y), w * sizeof(std::uint32_t));
  }
  Changed();
}

Surface ScreenState::Snapshot() {
  std::lock_guard<std::mutex> lock(mutex_);
  return published_;
}

std::uint64_t ScreenState::Count() {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

std::uint64_t ScreenState::WaitForChange(std::uint64_t lastSeen, clock::Millis timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  const clock::Millis deadline = timeoutMs < 0 ? -1 : clock::Now() + timeoutMs;
  clock::WaitUntil(changed_, lock, deadline, [&] { return count_ != lastSeen; });
  return count_;
}

RECT ScreenState::WorkArea() {
  std::lock_guard<std::mutex> lock(mutex_);
  return workArea_;
}

void ScreenState::SetWorkArea(const RECT& area) {
  std::lock_guard<std::mutex> lock(mutex_);
  workArea_ = area;
}

void ScreenState::Changed() {
  ++count_;
  changed_.notify_all();
}

}  // namespace platform::windows
