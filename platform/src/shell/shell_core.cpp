/*
 * Runs the shell's windows and reacts to the program's. Start makes the objects, then the windows
 * that look them up, then the bottom menu bar; Stop undoes this. Window events enter through one
 * hook, OnWindowEvent, which may start the shell, restack its windows, remove orphaned bars, pass
 * activation on or redraw the title. Because creating, showing and destroying windows can re-enter
 * this code, methods copy the fields they need under the lock and release it before making such
 * calls.
 */
#include "shell_core.h"

#include <algorithm>

#include "host/windows.h"
#include "input_panel.h"
#include "menu_bar_window.h"
#include "title_bar.h"

namespace platform::shell {

using platform::windows::WindowEvent;

namespace {

constexpr const char16_t* kTitleBarClass = u"TwShellTitleBar";
constexpr const char16_t* kMenuBarClass = u"TwShellMenuBar";
constexpr const char16_t* kInputPanelClass = u"TwShellInputPanel";
// Markers for what the shell's windows are: always on top, never meant to be active.
constexpr DWORD kExNoActivate = 0x08000000;
constexpr DWORD kShellExStyle = WS_EX_TOPMOST | kExNoActivate;

void RegisterClasses() {
  // The initializer of a static local runs once, even with several threads, so each later Start
  // skips the registration.
  static const bool registered = [] {
    platform::windows::RegisterSystemClass(kTitleBarClass, TitleBarProc, 0, 0);
    platform::windows::RegisterSystemClass(kMenuBarClass, MenuBarProc, 0, 0);
    platform::windows::RegisterSystemClass(kInputPanelClass, InputPanelProc, 0, 0);
    return true;
  }();
  (void)registered;
}

// Without WS_VISIBLE the window starts hidden; callers show it with SW_SHOWNA, which does not take
// the activation.
HWND MakeWindow(const char16_t* className, const RECT& at, HWND owner) {
  return CreateWindowEx(kShellExStyle, className, u"", WS_POPUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, owner, nullptr, nullptr, nullptr);
}

void MoveTo(HWND hwnd, const RECT& r) {
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

bool IsTopLevel(HWND hwnd) {
  return IsWindow(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) == 0;
}

bool MoveToScreenRect(HWND hwnd, const RECT& screen) {
  RECT r = screen;
  if (!IsTopLevel(hwnd)) {
    // Subtracts the screen position of the parent's client origin: with the origin at (0, 26), a
    // screen top of 46 becomes 20.
    POINT origin{0, 0};
    if (!ClientToScreen(GetParent(hwnd), &origin)) return false;
    r = RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  }
  return MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE) != FALSE;
}

Shell& Shell::Get() {
  static Shell shell;
  return shell;
}

// ---- Life ----------------------------------------------------------------------------

void Shell::InstallHook() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (hookInstalled) return;
    hookInstalled = true;
  }
  // Called after the lock is released, since the hook leads to OnWindowEvent, which takes the same
  // non-recursive mutex.
  platform::windows::SetWindowEventHook(
      [](WindowEvent event, HWND hwnd) { Shell::Get().OnWindowEvent(event, hwnd); });
}

// Only arms the shell; the windows are made when the first top-level program window is shown.
void Shell::Install() {
  InstallHook();
  std::lock_guard<std::mutex> lock(mutex);
  autoStart = true;
}

bool Shell::Start() {
  InstallHook();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A call that arrives while another Start is under way, such as one re-entering from window
    // creation, also gets true, though the windows may not exist yet.
    if (running || starting) return true;
    starting = true;
    // The objects must exist before the windows, because the window procedures look them up as
    // soon as messages arrive.
    titleObject = std::make_shared<TitleBar>();
    panelObject = std::make_shared<InputPanel>();
  }
  RegisterClasses();
  const ScreenLayout layout = CurrentLayout();
  HWND titleWindow = MakeWindow(kTitleBarClass, layout.titleBar, nullptr);
  HWND panelWindow = MakeWindow(kInputPanelClass, layout.inputPanel, nullptr);
  {
    std::lock_guard<std::mutex> lock(mutex);
    title = titleWindow;
    panel = panelWindow;
    running = titleWindow != nullptr && panelWindow != nullptr;
    starting = false;
  }
  // The shell's own empty bar lies under every program's bar and shows when none is left.
  if (!Running() || MakeBar(nullptr, {}, true) == nullptr) {
    Stop();
    return false;
  }
  ShowWindow(titleWindow, SW_SHOWNA);
  platform::windows::SetWorkArea(layout.workArea);
  return true;
}

bool Shell::Running() const {
  std::lock_guard<std::mutex> lock(mutex);
  return running;
}

void Shell::Stop() {
  HWND titleWindow = nullptr;
  HWND panelWindow = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Cleared before the bars are destroyed, so that BarDestroyed does not show the next bar down
    // while all of them are going.
    running = false;
    autoStart = false;
    panelUp = false;
    titleWindow = title;
    panelWindow = panel;
    title = panel = nullptr;
  }
  std::vector<HWND> barWindows = bars.All();
  for (auto it = barWindows.rbegin(); it != barWindows.rend(); ++it) DestroyWindow(*it);
  if (panelWindow != nullptr) DestroyWindow(panelWindow);
  if (titleWindow != nullptr) DestroyWindow(titleWindow);
  bars.Clear();
  done.Clear();
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Dropped only after the windows are gone, as their procedures use these objects to the end.
    titleObject.reset();
    panelObject.reset();
  }
  platform::windows::SetWorkArea(CurrentLayout().screen);
}

// ---- Windows -------------------------------------------------------------------------

HWND Shell::TitleBarWindow() const {
  std::lock_guard<std::mutex> lock(mutex);
  return title;
}

HWND Shell::InputPanelWindow() const {
  std::lock_guard<std::mutex> lock(mutex);
  return panel;
}

std::shared_ptr<TitleBar> Shell::TitleBarObject() const {
  std::lock_guard<std::mutex> lock(mutex);
  return titleObject;
}

std::shared_ptr<InputPanel> Shell::InputPanelObject() const {
  std::lock_guard<std::mutex> lock(mutex);
  return panelObject;
}

bool Shell::IsShellWindow(HWND hwnd) {
  // A zero result, as for a handle that is no window, counts as not the shell's.
  const LONG_PTR proc = GetWindowLong(hwnd, GWL_WNDPROC);
  return proc != 0 && (proc == reinterpret_cast<LONG_PTR>(&TitleBarProc) ||
                       proc == reinterpret_cast<LONG_PTR>(&MenuBarProc) ||
                       proc == reinterpret_cast<LONG_PTR>(&InputPanelProc));
}

// The order matters to RaiseAboveProgramWindows, which puts each on top in turn: bars first, then
// the panel, and the title bar last.
std::vector<HWND> Shell::ShellWindows() const {
  std::vector<HWND> out = bars.All();
  std::lock_guard<std::mutex> lock(mutex);
  if (panel != nullptr) out.push_back(panel);
  if (title != nullptr) out.push_back(title);
  return out;
}

std::vector<HWND> Shell::ProgramTopLevels() const {
  std::vector<HWND> out;
  // The title bar is itself top-level, so walking its siblings reaches the other top-level
  // windows.
  HWND anchor = TitleBarWindow();
  for (HWND h = GetWindow(anchor, GW_HWNDFIRST); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsShellWindow(h)) out.push_back(h);
  }
  return out;
}

// ---- Menu bars -----------------------------------------------------------------------

HWND Shell::MakeBar(HWND owner, std::vector<BarButton> buttons, bool panelButton) {
  const RECT at = CurrentLayout().menuBar;
  auto bar = std::make_shared<MenuBar>(owner, std::move(buttons), panelButton);
  // Laid out by hand because the bar joins the stack only after its window exists; a WM_SIZE sent
  // during creation finds no bar and goes to DefWindowProc.
  bar->Layout(at.right - at.left, at.bottom - at.top);
  HWND hwnd = MakeWindow(kMenuBarClass, at, owner);
  if (hwnd == nullptr) return nullptr;
  HWND previous = bars.Push(hwnd, std::move(bar));
  // The new bar is shown before the old one is hidden, so the rows are not left bare in between.
  ShowWindow(hwnd, SW_SHOWNA);
  if (previous != nullptr) ShowWindow(previous, SW_HIDE);
  return hwnd;
}

void Shell::DestroyBarsOwnedBy(HWND owner) {
  for (HWND hwnd : bars.All()) {
    // Destroying a bar re-enters BarDestroyed, which takes it off the stack, so each handle is
    // looked up afresh. The shell's own bar has a null owner and does not match a real window.
    std::shared_ptr<MenuBar> bar = bars.Find(hwnd);
    if (bar && bar->Owner() == owner) DestroyWindow(hwnd);
  }
}

void Shell::BarDestroyed(HWND hwnd) {
  HWND next = bars.Remove(hwnd);
  if (next != nullptr && Running()) ShowWindow(next, SW_SHOWNA);
}

// ---- Input panel ---------------------------------------------------------------------

bool Shell::PanelUp() const {
  std::lock_guard<std::mutex> lock(mutex);
  return panelUp;
}

bool Shell::SetPanel(bool up) {
  if (!Running() && !Start()) return false;
  HWND panelWindow = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Stored before anything is shown or sent, so a program that asks for the panel state while
    // handling the message gets the new one.
    panelUp = up;
    panelWindow = panel;
  }
  ShowWindow(panelWindow, up ? SW_SHOWNA : SW_HIDE);
  // The bar's panel button shows the state.
  if (HWND bar = bars.Visible()) InvalidateRect(bar, nullptr, FALSE);
  BroadcastPanelChange();
  return true;
}

void Shell::BroadcastPanelChange() {
  for (HWND h : ProgramTopLevels()) {
    // SendMessage waits for each window's handler, which may destroy windows later in the list;
    // hence the check just before each send.
    if (IsWindow(h)) SendMessage(h, WM_SETTINGCHANGE, 224 /* SPI_SETSIPINFO */, 0);
  }
}

// ---- Upkeep --------------------------------------------------------------------------

void Shell::Relayout() {
  if (!Running()) return;
  const ScreenLayout layout = CurrentLayout();
  MoveTo(TitleBarWindow(), layout.titleBar);
  MoveTo(InputPanelWindow(), layout.inputPanel);
  // Hidden bars move too, so they are in the right place when they show again.
  for (HWND bar : bars.All()) MoveTo(bar, layout.menuBar);
  // Set before the broadcast, so programs that respond by reading the work area see the new one.
  platform::windows::SetWorkArea(layout.workArea);
  BroadcastPanelChange();
}

void Shell::RequestRelayout() {
  // Posting to the title bar makes the work run on the thread that owns that window. Without a
  // title bar the request is dropped.
  if (HWND titleWindow = TitleBarWindow()) PostMessage(titleWindow, kRelayoutMessage, 0, 0);
}

void Shell::RedrawTitle() {
  if (HWND titleWindow = TitleBarWindow()) InvalidateRect(titleWindow, nullptr, FALSE);
}

HWND Shell::ProgramForeground() const {
  HWND active = GetActiveWindow();
  if (active != nullptr && !IsShellWindow(active)) return active;
  const std::vector<HWND> tops = ProgramTopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (IsWindowVisible(*it)) return *it;
  }
  return nullptr;
}

void Shell::RaiseAboveProgramWindows() {
  for (HWND h : ShellWindows()) {
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Shell::PassActivationOn() {
  const std::vector<HWND> tops = ProgramTopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    // Skipping disabled windows keeps activation away from an owner that a modal dialog has
    // disabled. SetActiveWindow may raise another Activated event, but for a program window, so it
    // does not come back here.
    if (IsWindowVisible(*it) && IsWindowEnabled(*it)) {
      SetActiveWindow(*it);
      return;
    }
  }
}

void Shell::SetForwarder(platform::windows::WindowEventHook hook) {
  InstallHook();
  std::lock_guard<std::mutex> lock(mutex);
  forwarder = std::move(hook);
}

void Shell::OnWindowEvent(WindowEvent event, HWND hwnd) {
  bool isRunning = false;
  bool mayAutoStart = false;
  platform::windows::WindowEventHook forward;
  {
    // Takes one consistent snapshot and releases the lock, because the calls below lock it again.
    // While `starting` is set, events from the shell's own creation cannot start it a second time.
    std::lock_guard<std::mutex> lock(mutex);
    isRunning = running;
    mayAutoStart = autoStart && !starting;
    forward = forwarder;
  }
  const bool shellWindow = IsShellWindow(hwnd);
  if (!shellWindow) {
    if (!isRunning && mayAutoStart && event == WindowEvent::Shown && IsTopLevel(hwnd)) {
      // The bars appear together with the program's first window, not before it.
      isRunning = Start();
    } else if (isRunning && event == WindowEvent::Created && IsTopLevel(hwnd)) {
      // New top-level windows go on top of the others; the shell's stay above them.
      RaiseAboveProgramWindows();
    } else if (isRunning && event == WindowEvent::Destroyed) {
      DestroyBarsOwnedBy(hwnd);
    }
  }
  if (isRunning) {
    if (event == WindowEvent::Activated && shellWindow) {
      PassActivationOn();
    } else if (!shellWindow && event != WindowEvent::Moved &&
               (event != WindowEvent::TextChanged || IsTopLevel(hwnd))) {
      // The title, or which dialog has the "ok" button, may have changed.
      RedrawTitle();
    }
  }
  // Runs last, on a copy and without the lock, so the forwarder sees the shell already updated and
  // may call back into it.
  if (forward) forward(event, hwnd);
}

}  // namespace platform::shell
