#pragma once
// The running shell: its windows and the objects behind them, the panel state, the menu
// bars, the "ok" dialogs, and the upkeep that keeps them right as program windows come
// and go (z-order, activation, the title) and as the screen changes size. The API calls
// are thin adapters over this.
//
// Its lock guards only its own fields and is never held while a window function runs,
// so window procedures and the window-event hook may call in from anywhere.
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bar_stack.h"
#include "done_buttons.h"
#include "host/windows.h"
#include "menu_bar.h"
#include "platform/windows.h"
#include "screen_layout.h"

namespace platform::shell {

class TitleBar;
class InputPanel;

// Private messages of the shell's windows.
constexpr UINT kRelayoutMessage = WM_USER + 0x150;  // to the title bar: lay out again

class Shell {
 public:
  static Shell& Get();

  // ---- Life ----
  void Install();
  bool Start();
  void Stop();
  bool Running() const;

  // ---- Windows and their objects ----
  HWND TitleBarWindow() const;
  HWND InputPanelWindow() const;
  std::shared_ptr<TitleBar> TitleBarObject() const;
  std::shared_ptr<InputPanel> InputPanelObject() const;
  BarStack& Bars() { return bars; }
  DoneButtons& Done() { return done; }
  // The window procedure says whose it is.
  static bool IsShellWindow(HWND hwnd);

  // ---- Menu bars ----
  // Makes a bar over the menu-bar rows, owned by `owner`'s top-level window, and shows it
  // in place of the bar shown so far. Null on failure.
  HWND MakeBar(HWND owner, std::vector<BarButton> buttons, bool panelButton);
  // From the bar's WM_DESTROY: the bar below it shows again if this one was shown.
  void BarDestroyed(HWND hwnd);
  // A bar goes with the window it sends its commands to (the window system already takes
  // it down with that window's top-level window).
  void DestroyBarsOwnedBy(HWND owner);

  // ---- Input panel ----
  bool PanelUp() const;
  // Raises or lowers the panel, then tells every top-level program window
  // (WM_SETTINGCHANGE, SPI_SETSIPINFO). Starts the shell when it is not running.
  bool SetPanel(bool up);

  // ---- Upkeep ----
  // Moves the shell's windows to the current screen's layout, sets the work area and
  // tells the program's top-level windows. Runs on the shell's thread.
  void Relayout();
  // Asks the shell's thread to Relayout; callable from any thread.
  void RequestRelayout();
  void RedrawTitle();
  // The program window the title bar names: the active top-level window, or without one
  // (or when a shell window holds the activation) the topmost visible program window.
  HWND ProgramForeground() const;

  void SetForwarder(platform::windows::WindowEventHook hook);
  void OnWindowEvent(platform::windows::WindowEvent event, HWND hwnd);

 private:
  Shell() = default;

  void InstallHook();
  void BroadcastPanelChange();
  void RaiseAboveProgramWindows();
  void PassActivationOn();
  // Program top-level windows, bottom to top.
  std::vector<HWND> ProgramTopLevels() const;
  std::vector<HWND> ShellWindows() const;

  mutable std::mutex mutex;
  bool hookInstalled = false;
  bool autoStart = false;
  bool running = false;
  bool starting = false;
  bool panelUp = false;
  HWND title = nullptr;
  HWND panel = nullptr;
  std::shared_ptr<TitleBar> titleObject;
  std::shared_ptr<InputPanel> panelObject;
  platform::windows::WindowEventHook forwarder;

  BarStack bars;
  DoneButtons done;
};

// Whether the window is a top-level one (not a child).
bool IsTopLevel(HWND hwnd);
// Moves a window to a screen rectangle; a child's rectangle is turned into its parent's
// client coordinates first. Sends WM_SIZE (MoveWindow).
bool MoveToScreenRect(HWND hwnd, const RECT& screen);

}  // namespace platform::shell
