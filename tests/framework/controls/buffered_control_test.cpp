/*
 * Binds a BufferedControl to a real child window and checks that its off-screen buffer follows the
 * window's size and supplies what a paint shows. The fixture registers a bare window class, makes
 * one 100 x 60 child and subclasses it, so only the control and the default procedure answer its
 * messages. Both tests resize the window first, then read either the buffer's bitmap or the
 * screen.
 */
#include "framework/buffered_control.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "platform/resources.h"

namespace controls_test {
namespace {

// A window class like the tuner display's: the default procedure and no background.
const WCHAR* kPlainClass = u"TwPlainControl";
bool RegisterPlainClass() {
  // The class stays registered for the whole process while SetUp runs for each test, so the static
  // keeps the first result instead of registering the name twice.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = kPlainClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

class BufferedControlTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(RegisterPlainClass());
    window = Make(kPlainClass, u"", 0, 20, 40, 100, 60, 1020);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(control.Subclass(window));
  }

  BufferedControl control;  // outlives its window (destroyed after TearDown)
  HWND window = nullptr;
};

TEST_F(BufferedControlTest, SizeMessageRecreatesTheBackBufferAtTheNewSize) {
  MoveWindow(window, 20, 40, 120, 80, TRUE);
  HBITMAP first = control.BackBuffer().Bitmap();
  std::int32_t width = 0, height = 0;
  ASSERT_TRUE(BitmapSize(first, width, height));
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 80);
  EXPECT_EQ(control.ClientWidth(), 120);
  EXPECT_EQ(control.ClientHeight(), 80);

  MoveWindow(window, 20, 40, 50, 30, TRUE);
  ASSERT_TRUE(BitmapSize(control.BackBuffer().Bitmap(), width, height));
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 30);
  BITMAP gone{};
  EXPECT_EQ(GetObject(first, sizeof(gone), &gone), 0) << "the old buffer is deleted";

  // The size halves are unsigned 16-bit words.
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(0xFFFF, 2));
  // Taken as a signed word, 0xFFFF would come out as -1 instead of 65535.
  EXPECT_EQ(control.ClientWidth(), 65535);
  EXPECT_EQ(control.ClientHeight(), 2);
}

TEST_F(BufferedControlTest, PaintCopiesOnlyThePaintRectangleFromTheBackBuffer) {
  MoveWindow(window, 20, 40, 100, 60, TRUE);
  Pump();  // the new buffer is black and shows
  ASSERT_EQ(Pixel(window, 50, 30), kBlack);

  const RECT all{0, 0, 100, 60};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(control.BackBuffer().Handle(), &all, red);
  DeleteObject(red);
  // The whole buffer is red, but only this part is invalidated, so red anywhere else would mean
  // that the paint ignored its rectangle.
  const RECT part{10, 10, 30, 20};
  InvalidateRect(window, &part, FALSE);
  Pump();

  const std::uint32_t kRed = Rgb(255, 0, 0);
  struct Probe {
    int x, y;
    std::uint32_t colour;
  };
  // Right and bottom are exclusive: (29, 19) is the last red pixel, and (30, 19) and (29, 20) stay
  // black.
  const Probe probes[] = {{10, 10, kRed},   {29, 19, kRed},   {20, 15, kRed},  {9, 10, kBlack},
                          {30, 19, kBlack}, {29, 20, kBlack}, {10, 9, kBlack}, {60, 40, kBlack}};
  for (const Probe& p : probes) {
    EXPECT_EQ(Pixel(window, p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
  }
}

}  // namespace
}  // namespace controls_test
