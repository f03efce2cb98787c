// Binding objects to windows, the frame's own messages, window classes, the shell's
// layout around the frame, and rectangles.
#include "framework/input_panel.h"
#include "framework/rect.h"
#include "framework_fixture.h"
#include "host/drawing.h"
#include "platform/gdi.h"
#include "platform/shell.h"
#include "window_test_ids.h"

using namespace framework_test;

namespace {

using FrameworkWindow = FrameworkTest;

// Records what its object sees.
class RecordingWindow : public Window {
 public:
  // In order of arrival. A message is noted before Window handles it, so one that unbinds the
  // object is still listed.
  std::vector<UINT> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    return Window::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FrameworkWindow, AnObjectSeesWmCreateFirstAndAWindowWithoutOneIsLeftAlone) {
  WindowClass record(u"TwRecording", &ClassWindowProc, 0);
  ASSERT_TRUE(record.Register());

  RecordingWindow object;
  HWND bound =
      object.Create(0, u"TwRecording", u"", WS_CHILD, 0, 0, 10, 10, FrameHandle(), nullptr);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(object.Handle(), bound);
  ASSERT_FALSE(object.seen.empty());
  EXPECT_EQ(object.seen.front(), WM_CREATE);
  // Creation through an object moves the window from the class procedure to BoundWindowProc. The
  // CreateWindowEx call further down passes no object, so that window stays on ClassWindowProc and
  // FromHandle finds nothing for it.
  EXPECT_EQ(GetWindowLongPtr(bound, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&BoundWindowProc));
  EXPECT_EQ(Window::FromHandle(bound), &object);
  // WM_DESTROY reaches OnDestroy, which forgets the handle.
  DestroyWindow(bound);
  EXPECT_EQ(object.Handle(), nullptr);

  HWND unbound = CreateWindowEx(0, u"TwRecording", u"", WS_CHILD, 0, 0, 10, 10, FrameHandle(),
                                nullptr, GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(Window::FromHandle(unbound), nullptr);
  EXPECT_EQ(GetWindowLongPtr(unbound, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&ClassWindowProc));
  // Default processing: the text is kept by DefWindowProc.
  SetWindowText(unbound, u"plain");
  EXPECT_EQ(GetWindowTextLength(unbound), 5);
  DestroyWindow(unbound);
}

TEST_F(FrameworkWindow, WindowClassRegistersOnceAndOnlyItsOwnerUnregisters) {
  {
    WindowClass owner(u"TwShared", &ClassWindowProc, CS_HREDRAW);
    ASSERT_TRUE(owner.Register());
    EXPECT_NE(owner.Atom(), 0);
    {
      // The name is taken, so Register succeeds without registering anything: Atom stays 0, and
      // Description shows the existing style, CS_HREDRAW, instead of the 0 passed here. Having
      // registered nothing, this object leaves the class alone when it goes out of scope.
      WindowClass second(u"TwShared", &ClassWindowProc, 0);
      ASSERT_TRUE(second.Register());
      EXPECT_EQ(second.Atom(), 0);
      EXPECT_EQ(second.Description().style, static_cast<UINT>(CS_HREDRAW));
    }
    // Asked when the second object is gone and the owner still lives. The same question after the
    // owner's scope must fail.
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(GetModuleHandle(nullptr), u"TwShared", &info));
  }
  WNDCLASS info{};
  EXPECT_FALSE(GetClassInfo(GetModuleHandle(nullptr), u"TwShared", &info));
}

// A control whose OnDestroy notes the procedure in place while WM_DESTROY is handled.
class WatchedControl : public Control {
 public:
  LONG_PTR procedureDuringDestroy = 0;
  int attached = 0;
  void OnAttach() override { ++attached; }
  void OnDestroy() override {
    // Saved first, because Control::OnDestroy clears the member and the window is still needed to
    // read its procedure afterwards.
    HWND window = handle;
    Control::OnDestroy();
    procedureDuringDestroy = GetWindowLongPtr(window, GWL_WNDPROC);
  }
};

// What got as far as the class's own procedure. It lives outside the test because a plain window
// procedure has no object to keep it in.
std::vector<UINT> originalSaw;
LRESULT OriginalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  originalSaw.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(FrameworkWindow, ASubclassedControlNeverPassesWmDestroyOn) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &OriginalProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.lpszClassName = u"TwOriginal";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND window = CreateWindowEx(0, u"TwOriginal", u"", WS_CHILD, 0, 0, 10, 10, FrameHandle(),
                               nullptr, GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  // Creating the window has already sent messages through OriginalProc. Without this the exact
  // comparison below would find them too.
  originalSaw.clear();

  WatchedControl control;
  ASSERT_TRUE(control.Subclass(window));
  EXPECT_EQ(control.attached, 1);
  EXPECT_EQ(control.ReplacedProcedure(), &OriginalProc);
  SendMessage(window, WM_USER + 5, 0, 0);
  EXPECT_EQ(originalSaw, std::vector<UINT>{WM_USER + 5});

  DestroyWindow(window);
  // The control keeps WM_DESTROY to itself, although it handed WM_USER + 5 on. By the end of
  // Control::OnDestroy the window is back on OriginalProc, and the control has forgotten both the
  // handle and the replaced procedure.
  EXPECT_EQ(std::count(originalSaw.begin(), originalSaw.end(), WM_DESTROY), 0);
  EXPECT_EQ(control.procedureDuringDestroy, reinterpret_cast<LONG_PTR>(&OriginalProc));
  EXPECT_EQ(control.Handle(), nullptr);
  EXPECT_EQ(control.ReplacedProcedure(), nullptr);
  // Registered by hand, so it is removed by hand, and only now: a class cannot be unregistered
  // while one of its windows exists.
  UnregisterClass(u"TwOriginal", GetModuleHandle(nullptr));
}

TEST_F(FrameworkWindow, SubclassOfSomethingThatIsNoWindowFails) {
  WatchedControl control;
  // A made-up handle value. A refused window must leave the control as it was, without a handle
  // and without a call to OnAttach.
  EXPECT_FALSE(control.Subclass(reinterpret_cast<HWND>(std::uintptr_t{0xdead0})));
  EXPECT_EQ(control.Handle(), nullptr);
  EXPECT_EQ(control.attached, 0);
}

TEST_F(FrameworkWindow, CreatedControlKeepsItsClassProcedure) {
  WatchedControl control;
  HWND window = control.Create(0, u"STATIC", u"x", WS_CHILD, 0, 0, 10, 10, FrameHandle(), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(control.attached, 1);
  EXPECT_EQ(Window::FromHandle(window), &control);
  // Nothing was replaced, unlike after Subclass, yet OnAttach ran and FromHandle finds the
  // control.
  EXPECT_EQ(control.ReplacedProcedure(), nullptr);
  DestroyWindow(window);
}

TEST_F(FrameworkWindow, Message1023ClosesTheFrameAndMarksTheApplicationClosing) {
  HWND window = FrameHandle();
  EXPECT_FALSE(app->IsClosing());
  // SendMessage returns only when the message has been handled, so the checks need no Pump before
  // them.
  SendMessage(window, FrameWindow::kCloseMessage, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(frame->Handle(), nullptr);
  EXPECT_TRUE(app->IsClosing());
}

TEST_F(FrameworkWindow, ActivationWhileClosingCancelsTheClose) {
  RecordingWindow object;
  app->SetClosing(true);
  object.OnActivateMessage(MAKEWPARAM(WA_CLICKACTIVE, 0), 0);
  EXPECT_FALSE(app->IsClosing());
  app->SetClosing(true);
  // Only a real activation cancels the close. WA_INACTIVE (0) leaves the flag set, and so does 3,
  // which is neither WA_ACTIVE (1) nor WA_CLICKACTIVE (2).
  object.OnActivateMessage(MAKEWPARAM(WA_INACTIVE, 0), 0);
  object.OnActivateMessage(MAKEWPARAM(3, 0), 0);
  EXPECT_TRUE(app->IsClosing());
}

TEST_F(FrameworkWindow, FrameCloseAndRunEndWithTheQuitCode) {
  SendMessage(FrameHandle(), WM_CLOSE, 0, 0);
  // WM_CLOSE posts quit 0; Run returns it and destroys the frame.
  EXPECT_EQ(app->Run(), 0);
  EXPECT_EQ(frame->Handle(), nullptr);
  // Run also works when the frame's window is already gone, and returns the code given to Quit.
  app->Quit(3);
  EXPECT_EQ(app->Run(), 3);
}

TEST_F(FrameworkWindow, FrameCoversTheVisibleDesktopLessTheMenuBarWhileThePanelIsDown) {
  RECT visible{};
  ASSERT_TRUE(GetVisibleDesktop(visible));
  ASSERT_FALSE(IsInputPanelUp());
  // The bottom 26 pixels are left to the menu bar: a visible desktop ending at 320 would give a
  // frame ending at 294.
  EXPECT_EQ(WindowRect(FrameHandle()),
            (RECT{visible.left, visible.top, visible.right, visible.bottom - 26}));

  ASSERT_TRUE(SipShowIM(SIPF_ON));
  Pump();
  ASSERT_TRUE(IsInputPanelUp());
  frame->SizeToVisibleDesktop();
  // Read again, because the raised panel changes the visible area. The frame now fills all of it,
  // with no 26 taken off.
  ASSERT_TRUE(GetVisibleDesktop(visible));
  EXPECT_EQ(WindowRect(FrameHandle()), visible);
  SipShowIM(SIPF_OFF);
}

TEST_F(FrameworkWindow, OnlyInputPanelSettingChangesReachTheShell) {
  RECT home = WindowRect(FrameHandle());
  // Moved away from home so that a new layout shows. A query (SPI_GETSIPINFO) leaves the frame at
  // 10, 40 with its size of 100 x 100, and a change (SPI_SETSIPINFO) sends it home.
  MoveWindow(FrameHandle(), 10, 40, 100, 100, TRUE);
  SendMessage(FrameHandle(), WM_SETTINGCHANGE, SPI_GETSIPINFO, 0);
  EXPECT_EQ(WindowRect(FrameHandle()), (RECT{10, 40, 110, 140}));
  SendMessage(FrameHandle(), WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  EXPECT_EQ(WindowRect(FrameHandle()), home);

  // With this off, the message that has just sent the frame home must leave it where it is.
  frame->SetHandlesInputPanel(false);
  MoveWindow(FrameHandle(), 10, 40, 100, 100, TRUE);
  SendMessage(FrameHandle(), WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  EXPECT_EQ(WindowRect(FrameHandle()), (RECT{10, 40, 110, 140}));
}

std::vector<std::pair<WPARAM, HICON>> iconsSet;
WNDPROC frameProc = nullptr;
LRESULT IconWatcher(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETICON) iconsSet.emplace_back(wParam, reinterpret_cast<HICON>(lParam));
  return CallWindowProc(frameProc, hwnd, message, wParam, lParam);
}

TEST_F(FrameworkWindow, SetIconsGivesTheFrameBothSizes) {
  iconsSet.clear();
  // The call returns the procedure it replaces, which IconWatcher needs in order to pass messages
  // on.
  frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(FrameHandle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&IconWatcher)));
  frame->SetIcons(IDI_PROGRAM);
  frame->SetIcons(4242);  // missing: nothing is set
  // Put back before the first ASSERT, since a failing one leaves the test at once and TearDown
  // would then run with the watcher in place.
  SetWindowLongPtr(FrameHandle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc));

  ASSERT_EQ(iconsSet.size(), 2u);
  const int expectedSize[] = {16, 32};
  const WPARAM expectedKind[] = {ICON_SMALL, ICON_BIG};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(iconsSet[i].first, expectedKind[i]);
    platform::Surface pixels;
    ASSERT_TRUE(platform::drawing::IconImage(iconsSet[i].second, &pixels));
    EXPECT_EQ(pixels.width, expectedSize[i]);
    EXPECT_EQ(pixels.height, expectedSize[i]);
  }
}

TEST(Rect, MovesKeepTheSize) {
  Rect r(30, 40, 80, 60);  // 50 x 20
  // The width of 50 is kept, so the left edge becomes 100 - 50 = 50. In the same way
  // MoveBottomTo(25) puts the top at 25 - 20 = 5.
  r.MoveRightTo(100);
  EXPECT_EQ(r, Rect(50, 40, 100, 60));
  r.MoveBottomTo(25);
  EXPECT_EQ(r, Rect(50, 5, 100, 25));
  r.MoveLeftTo(0);
  r.MoveTopTo(0);
  EXPECT_EQ(r, Rect(0, 0, 50, 20));
  // Takes a position and a size, not two corners: 3 + 10 = 13 and 4 + 11 = 15. SetSize then leaves
  // the top left corner where it is.
  r.SetPosSize(3, 4, 10, 11);
  EXPECT_EQ(r, Rect(3, 4, 13, 15));
  r.SetSize(1, 2);
  EXPECT_EQ(r, Rect(3, 4, 4, 6));
  EXPECT_FALSE(r == Rect(3, 4, 4, 7));
}

TEST_F(FrameworkWindow, ChildRectInParentIsRelativeToTheParentsWindow) {
  HWND child = CreateWindowEx(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 7, 9, 20, 10, FrameHandle(),
                              nullptr, GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  Rect r;
  ASSERT_TRUE(ChildRectInParent(child, r));
  // The position given at creation comes back, with 7 + 20 = 27 and 9 + 10 = 19 as the far edges.
  // Once the child is destroyed, the call reports failure.
  EXPECT_EQ(r, Rect(7, 9, 27, 19));
  DestroyWindow(child);
  EXPECT_FALSE(ChildRectInParent(child, r));
}

}  // namespace
