// The shell with a program window on another thread, and a screen change announced from
// a thread other than the shell's.
#include <future>
#include <thread>

#include "host/shell.h"
#include "host/windows.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

constexpr UINT kStop = WM_APP + 99;

using Threads = ShellTest;

TEST_F(Threads, PanelChangeReachesAWindowOfAnotherThread) {
  std::promise<HWND> made;
  std::atomic<int> settingChanges{0};
  std::thread worker([&] {
    HWND hwnd = Make(WS_VISIBLE, RECT{0, 26, 240, 100}, nullptr, u"Worker",
                     [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                       if (message == WM_SETTINGCHANGE && wParam == SPI_SETSIPINFO) {
                         ++settingChanges;
                       }
                       return std::nullopt;
                     });
    made.set_value(hwnd);
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != kStop) DispatchMessage(&m);
    DestroyWindow(hwnd);
  });
  HWND other = made.get_future().get();
  ASSERT_NE(other, nullptr);
  // Sent and waited for: the worker has handled it when the call returns.
  ASSERT_TRUE(SipShowIM(SIPF_ON));
  EXPECT_EQ(settingChanges.load(), 1);
  ASSERT_TRUE(SipShowIM(SIPF_OFF));
  EXPECT_EQ(settingChanges.load(), 2);
  PostMessage(other, kStop, 0, 0);
  worker.join();
}

TEST_F(Threads, ScreenChangeAnnouncedFromAnotherThread) {
  std::thread presenter([] {
    platform::windows::SetScreenSize(320, 240);
    platform::shell::ScreenSizeChanged();
  });
  presenter.join();
  Pump();
  EXPECT_EQ(WindowRect(platform::shell::TitleBarWindow()), (RECT{0, 0, 320, 26}));
  EXPECT_EQ(platform::windows::WorkArea(), (RECT{0, 26, 320, 240}));
}

}  // namespace
}  // namespace shell_test
