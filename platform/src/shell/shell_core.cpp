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
  static const bool registered = [] {
    platform::windows::RegisterSystemClass(kTitleBarClass, TitleBarProc, 0, 0);
    platform::windows::RegisterSystemClass(kMenuBarClass, MenuBarProc, 0, 0);
    platform::windows::RegisterSystemClass(kInputPanelClass, InputPanelProc, 0, 0);
    return true;
  }();
  (void)registered;
}

HWND MakeWindow(const char16_t* className, const RECT& at, HWND owner) {
  return CreateWindowEx(kShellExStyle, className, u"", WS_POPUP, at.left, at.top,
                        at.right - at.left, at.bottom - at.top, owner, nullptr, nullptr,
                        nullptr);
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (hookInstalled_) return;
    hookInstalled_ = true;
  }
  platform::windows::SetWindowEventHook(
      [](WindowEvent event, HWND hwnd) { Shell::Get().OnWindowEvent(event, hwnd); });
}

void Shell::Install() {
  InstallHook();
  std::lock_guard<std::mutex> lock(mutex_);
  autoStart_ = true;
}

bool Shell::Start() {
  InstallHook();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_ || starting_) return true;
    starting_ = true;
    titleObject_ = std::make_shared<TitleBar>();
    panelObject_ = std::make_shared<InputPanel>();
  }
  RegisterClasses();
  const ScreenLayout layout = CurrentLayout();
  HWND title = MakeWindow(kTitleBarClass, layout.titleBar, nullptr);
  HWND panel = MakeWindow(kInputPanelClass, layout.inputPanel, nullptr);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    title_ = title;
    panel_ = panel;
    running_ = title != nullptr && panel != nullptr;
    starting_ = false;
  }
  // The shell's own empty bar lies under every program's bar and shows when none is left.
  if (!Running() || MakeBar(nullptr, {}, true) == nullptr) {
    Stop();
    return false;
  }
  ShowWindow(title, SW_SHOWNA);
  platform::windows::SetWorkArea(layout.workArea);
  return true;
}

bool Shell::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

void Shell::Stop() {
  HWND title = nullptr;
  HWND panel = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    autoStart_ = false;
    panelUp_ = false;
    title = title_;
    panel = panel_;
    title_ = panel_ = nullptr;
  }
  std::vector<HWND> bars = bars_.All();
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) DestroyWindow(*it);
  if (panel != nullptr) DestroyWindow(panel);
  if (title != nullptr) DestroyWindow(title);
  bars_.Clear();
  done_.Clear();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    titleObject_.reset();
    panelObject_.reset();
  }
  platform::windows::SetWorkArea(CurrentLayout().screen);
}

// ---- Windows -------------------------------------------------------------------------

HWND Shell::TitleBarWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return title_;
}

HWND Shell::InputPanelWindow() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return panel_;
}

std::shared_ptr<TitleBar> Shell::TitleBarObject() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return titleObject_;
}

std::shared_ptr<InputPanel> Shell::InputPanelObject() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return panelObject_;
}

bool Shell::IsShellWindow(HWND hwnd) {
  const LONG_PTR proc = GetWindowLong(hwnd, GWL_WNDPROC);
  return proc != 0 && (proc == reinterpret_cast<LONG_PTR>(&TitleBarProc) ||
                       proc == reinterpret_cast<LONG_PTR>(&MenuBarProc) ||
                       proc == reinterpret_cast<LONG_PTR>(&InputPanelProc));
}

std::vector<HWND> Shell::ShellWindows() const {
  std::vector<HWND> out = bars_.All();
  std::lock_guard<std::mutex> lock(mutex_);
  if (panel_ != nullptr) out.push_back(panel_);
  if (title_ != nullptr) out.push_back(title_);
  return out;
}

std::vector<HWND> Shell::ProgramTopLevels() const {
  std::vector<HWND> out;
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
  bar->Layout(at.right - at.left, at.bottom - at.top);
  HWND hwnd = MakeWindow(kMenuBarClass, at, owner);
  if (hwnd == nullptr) return nullptr;
  HWND previous = bars_.Push(hwnd, std::move(bar));
  ShowWindow(hwnd, SW_SHOWNA);
  if (previous != nullptr) ShowWindow(previous, SW_HIDE);
  return hwnd;
}

void Shell::DestroyBarsOwnedBy(HWND owner) {
  for (HWND hwnd : bars_.All()) {
    std::shared_ptr<MenuBar> bar = bars_.Find(hwnd);
    if (bar && bar->Owner() == owner) DestroyWindow(hwnd);
  }
}

void Shell::BarDestroyed(HWND hwnd) {
  HWND next = bars_.Remove(hwnd);
  if (next != nullptr && Running()) ShowWindow(next, SW_SHOWNA);
}

// ---- Input panel ---------------------------------------------------------------------

bool Shell::PanelUp() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return panelUp_;
}

bool Shell::SetPanel(bool up) {
  if (!Running() && !Start()) return false;
  HWND panel = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    panelUp_ = up;
    panel = panel_;
  }
  ShowWindow(panel, up ? SW_SHOWNA : SW_HIDE);
  // The bar's panel button shows the state.
  if (HWND bar = bars_.Visible()) InvalidateRect(bar, nullptr, FALSE);
  BroadcastPanelChange();
  return true;
}

void Shell::BroadcastPanelChange() {
  for (HWND h : ProgramTopLevels()) {
    if (IsWindow(h)) SendMessage(h, WM_SETTINGCHANGE, 224 /* SPI_SETSIPINFO */, 0);
  }
}

// ---- Upkeep --------------------------------------------------------------------------

void Shell::Relayout() {
  if (!Running()) return;
  const ScreenLayout layout = CurrentLayout();
  MoveTo(TitleBarWindow(), layout.titleBar);
  MoveTo(InputPanelWindow(), layout.inputPanel);
  for (HWND bar : bars_.All()) MoveTo(bar, layout.menuBar);
  platform::windows::SetWorkArea(layout.workArea);
  BroadcastPanelChange();
}

void Shell::RequestRelayout() {
  if (HWND title = TitleBarWindow()) PostMessage(title, kRelayoutMessage, 0, 0);
}

void Shell::RedrawTitle() {
  if (HWND title = TitleBarWindow()) InvalidateRect(title, nullptr, FALSE);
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
    if (IsWindowVisible(*it) && IsWindowEnabled(*it)) {
      SetActiveWindow(*it);
      return;
    }
  }
}

void Shell::SetForwarder(platform::windows::WindowEventHook forwarder) {
  InstallHook();
  std::lock_guard<std::mutex> lock(mutex_);
  forwarder_ = std::move(forwarder);
}

void Shell::OnWindowEvent(WindowEvent event, HWND hwnd) {
  bool running = false;
  bool autoStart = false;
  platform::windows::WindowEventHook forwarder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running = running_;
    autoStart = autoStart_ && !starting_;
    forwarder = forwarder_;
  }
  const bool shellWindow = IsShellWindow(hwnd);
  if (!shellWindow) {
    if (!running && autoStart && event == WindowEvent::Shown && IsTopLevel(hwnd)) {
      // The bars appear together with the program's first window, not before it.
      running = Start();
    } else if (running && event == WindowEvent::Created && IsTopLevel(hwnd)) {
      // New top-level windows go on top of the others; the shell's stay above them.
      RaiseAboveProgramWindows();
    } else if (running && event == WindowEvent::Destroyed) {
      DestroyBarsOwnedBy(hwnd);
    }
  }
  if (running) {
    if (event == WindowEvent::Activated && shellWindow) {
      PassActivationOn();
    } else if (!shellWindow && event != WindowEvent::Moved &&
               (event != WindowEvent::TextChanged || IsTopLevel(hwnd))) {
      // The title, or which dialog has the "ok" button, may have changed.
      RedrawTitle();
    }
  }
  if (forwarder) forwarder(event, hwnd);
}

}  // namespace platform::shell
