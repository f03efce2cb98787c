// The host's side: the screen, host focus, injected input, hooks for the shell, the
// presenter and the link to other processes.
#include "host/windows.h"
#include "messaging.h"
#include "platform/windows.h"
#include "rect_math.h"
#include "screen.h"
#include "window_ops.h"

namespace platform::windows {

std::shared_ptr<Surface> Screen() { return ScreenState::Get().Live(); }

bool SetScreenSize(int width, int height) {
  // One step under the windows' lock: no paint can begin between the new screen and the
  // invalidation that asks every window to draw itself on it.
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // If the screen refuses the size, the windows are not invalidated.
  if (!ScreenState::Get().Resize(width, height)) return false;
  InvalidateEverythingLocked();
  return true;
}

Surface SnapshotScreen() { return ScreenState::Get().Snapshot(); }
void DrawScreenChanges(const std::function<void(const Surface&, const RECT&)>& draw) {
  ScreenState::Get().DrawChanges(draw);
}
std::uint64_t ScreenChangeCount() { return ScreenState::Get().Count(); }
std::uint64_t WaitForScreenChange(std::uint64_t lastSeen, clock::Millis timeoutMs) {
  return ScreenState::Get().WaitForChange(lastSeen, timeoutMs);
}
RECT WorkArea() { return ScreenState::Get().WorkArea(); }
void SetWorkArea(const RECT& area) { ScreenState::Get().SetWorkArea(area); }

bool AnyTopLevelVisible() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  for (const auto& w : Sys().tree.TopLevels()) {
    // A top-level window has no parent, so its own flag decides. One that is being destroyed no
    // longer counts.
    if (w->VisibleFlag() && !w->destroying) return true;
  }
  return false;
}

bool AnyVisibleItemShows(int id, std::u16string_view text) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  bool found = false;
  Sys().tree.ForEach([&](const Window& w) {
    // The text must match in full and in case, and hidden parents rule an item out. The walk
    // visits all windows, so the flag merely skips further comparisons after a match.
    if (!found && w.id == id && !w.destroying && WindowTree::IsVisible(w) && w.text == text)
      found = true;
  });
  return found;
}

// Records whether this program is in front and tells the active window. The active window itself
// is not changed, so returning to the front activates the same one again.
void SetHostFocus(bool focused) {
  HWND active = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    // A repeated report of the same state sends no second WM_ACTIVATE.
    if (Sys().input.hostFocus == focused) return;
    Sys().input.hostFocus = focused;
    active = Sys().input.active;
  }
  if (active != nullptr) {
    NotifyTo(active, WM_ACTIVATE, MAKEWPARAM(focused ? WA_ACTIVE : WA_INACTIVE, 0), 0);
  }
}

bool HostHasFocus() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().input.hostFocus;
}

namespace {

// A disabled ancestor blocks the keys as well, although the window's own flag is clear.
bool EnabledChain(const Window& w) {
  for (const Window* a = &w; a != nullptr; a = a->parent) {
    if (a->DisabledFlag()) return false;
  }
  return true;
}

// Injected input carries the modifier keys as they were injected.
WPARAM Modifiers(const std::array<bool, 256>& keys) {
  WPARAM m = 0;
  if (keys[VK_SHIFT]) m |= MK_SHIFT;
  if (keys[VK_CONTROL]) m |= MK_CONTROL;
  return m;
}

std::array<bool, 256> injectedKeys{};  // guarded by the window-system lock

}  // namespace

// Posts a mouse message to the capturing window, or else to the window under the point. Returns
// false when there is no target or its queue does not take the message.
bool InjectMouse(MouseKind kind, int screenX, int screenY) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  InputState& in = Sys().input;
  const POINT p{screenX, screenY};
  // Position and button state are stored before a target is sought, so they stay right even when
  // the point hits no window.
  in.stylus = p;
  if (kind == MouseKind::Down) in.stylusDown = true;
  if (kind == MouseKind::Up) in.stylusDown = false;
  // The capture comes before the hit test, so a drag that leaves its window still reaches it.
  std::shared_ptr<Window> target = Sys().tree.Find(in.capture);
  if (!target) {
    Window* hit = Sys().tree.HitTest(p);
    if (hit == nullptr) return false;
    target = Sys().tree.Find(hit->handle);
  }
  const POINT origin = WindowTree::ClientOrigin(*target);
  MSG m{};
  m.hwnd = target->handle;
  m.message = kind == MouseKind::Down ? WM_LBUTTONDOWN
              : kind == MouseKind::Up ? WM_LBUTTONUP
                                      : WM_MOUSEMOVE;
  // The button state is already updated: a press carries MK_LBUTTON and a release does not.
  m.wParam = (in.stylusDown ? MK_LBUTTON : 0) | Modifiers(injectedKeys);
  // With capture the point can lie outside the window: for origin (100,100), the point (90,120)
  // becomes (-10,20), sent as the words 0xFFF6 and 0x0014.
  m.lParam = MAKELPARAM(static_cast<WORD>(p.x - origin.x), static_cast<WORD>(p.y - origin.y));
  m.time = static_cast<DWORD>(clock::Now());
  m.pt = p;
  return target->queue->Post(m);
}

bool InjectKey(int virtualKey, bool down) {
  // The code indexes a table of 256 keys, so anything outside 1 to 255 is refused.
  if (virtualKey <= 0 || virtualKey > 255) return false;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // Recorded even if no window takes the key, so later mouse messages carry the right modifiers.
  injectedKeys[static_cast<std::size_t>(virtualKey)] = down;
  InputState& in = Sys().input;
  std::shared_ptr<Window> target = Sys().tree.Find(in.focus);
  // Without a focus window the active window gets the keys.
  if (!target) target = Sys().tree.Find(in.active);
  if (!target || !EnabledChain(*target)) return false;
  MSG m{};
  m.hwnd = target->handle;
  m.message = down ? WM_KEYDOWN : WM_KEYUP;
  m.wParam = static_cast<WPARAM>(virtualKey);
  // Repeat count 1; a release also has the previous-state and transition bits.
  m.lParam = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  m.time = static_cast<DWORD>(clock::Now());
  m.pt = in.stylus;
  return target->queue->Post(m);
}

// Posts to the active window, even while another program is in front. With none active it takes
// the last visible top-level window in the list that is not being destroyed.
bool PostToForeground(UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  std::shared_ptr<Window> target = Sys().tree.Find(Sys().input.active);
  if (!target) {
    const auto& tops = Sys().tree.TopLevels();
    for (auto it = tops.rbegin(); it != tops.rend() && !target; ++it) {
      if ((*it)->VisibleFlag() && !(*it)->destroying) target = *it;
    }
  }
  if (!target) return false;
  MSG m{};
  m.hwnd = target->handle;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(clock::Now());
  m.pt = Sys().input.stylus;
  return target->queue->Post(m);
}

// The hook is replaced under the lock that guards its readers. An empty one switches it off.
void SetWindowEventHook(WindowEventHook hook) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  Sys().hooks.events = std::move(hook);
}

void SetForegroundRequestHook(std::function<void(HWND)> hook) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  Sys().hooks.foregroundRequest = std::move(hook);
}

void SetRemoteWindows(RemoteWindows remote) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  Sys().hooks.remote = std::move(remote);
}

// Reserves a handle in the tree without creating a window here, to stand for a window in another
// process. It stays taken until ReleaseForeignHandle gives it back.
HWND NewForeignHandle() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().tree.ReserveHandle();
}

void ReleaseForeignHandle(HWND handle) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  Sys().tree.ReleaseHandle(handle);
}

}  // namespace platform::windows
