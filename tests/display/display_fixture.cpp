/*
 * Builds the windows each display test runs on and supplies the pixel checks the tests share.
 * SetUp goes from manual clock to screen, application, display record, parent window and bound
 * control; TearDown works back from the windows to the clock. In between, a test feeds readings to
 * the display, moves time with Tick or Settle, and takes copies of the back buffer or the screen.
 * The checks work on such copies and ignore the top byte of each pixel.
 */
#include "display_fixture.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "host/clock.h"
#include "host/drawing.h"
#include "host/windows.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace display_test {

namespace {

namespace clk = platform::clock;

const WCHAR* kParentClass = u"TwDisplayTestParent";

// Registers the parent's class on the first call only: the class outlives a single test, and
// registering the same name again in one process would fail. Later tests get the remembered
// result.
bool RegisterParentClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kParentClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

std::string Hex(std::uint32_t pixel) {
  std::ostringstream out;
  out << std::hex << "0x" << (pixel & 0xFFFFFF);
  return out.str();
}

}  // namespace

void DisplayTest::SetUp() {
  clk::UseManualTime(1000);
  ASSERT_TRUE(platform::windows::SetScreenSize(240, 320));
  static WCHAR commandLine[] = u"";
  app.SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
  // The class record takes the application's instance when it is made, as in the program,
  // where the display is made with the tuner screen after start-up.
  display.emplace();
  // Must come before the control is created, since CreateWindowEx looks the class up by name.
  ASSERT_TRUE(display->Register());
  ASSERT_TRUE(RegisterParentClass());
  parent = CreateWindowEx(0, kParentClass, u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                          GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  control = CreateWindowEx(0, u"TwTunerDisplay", u"", WS_CHILD | WS_VISIBLE, kLeft, kTop, kWidth,
                           kHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(1005)),
                           GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(control, nullptr);
  // Binding comes before the move so that WM_SIZE reaches the display, which has no back buffer
  // until its first layout.
  ASSERT_TRUE(display->Attach(control));
  // The tuner screen's layout moves the control, which sends WM_SIZE.
  MoveWindow(control, kLeft, kTop, kWidth, kHeight, TRUE);
  Pump();
}

// GoogleTest runs this even when SetUp stopped at a failed assertion, so the parent may still be
// null. Destroying the parent destroys the control with it.
void DisplayTest::TearDown() {
  // Windows go before the object bound to them, and the object before the application.
  if (parent != nullptr) DestroyWindow(parent);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  display.reset();
  clk::UseRealTime();
}

// Entering Hold from another mode sets the hold count to 20; a display already in Hold keeps its
// count. If the timer was stopped, StartAnimation makes the first sweep step at once; otherwise
// that step waits for the next tick.
void DisplayTest::SwitchOn() {
  display->SetMode(DisplayMode::Hold);
  display->Clear();
  display->SetMode(DisplayMode::Sweep);
  display->StartAnimation();
}

void DisplayTest::SwitchOff() { display->SetMode(DisplayMode::Hold); }

void DisplayTest::Tick() {
  clk::Advance(TunerDisplay::kTickMs);
  Pump();
}

// Forty ticks bound the wait; from the middle to 600 Hz takes 12. It returns at once if the mode
// is already Hold, as after 440 Hz, whose target is where the needle starts.
bool DisplayTest::Settle() {
  for (int i = 0; i < 40 && display->Mode() != DisplayMode::Hold; ++i) Tick();
  return display->Mode() == DisplayMode::Hold;
}

void DisplayTest::Pump() {
  MSG m;
  // The guard ends the loop even if a window never validates itself and WM_PAINT keeps coming
  // back.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

platform::Surface DisplayTest::BackBuffer() const {
  const platform::Surface* pixels =
      platform::drawing::SurfaceOfBitmap(display->BackBuffer().Bitmap());
  return pixels != nullptr ? *pixels : platform::Surface();
}

platform::Surface DisplayTest::Screen() const {
  POINT origin{0, 0};
  ClientToScreen(control, &origin);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  platform::Surface out(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) out.At(x, y) = screen.At(origin.x + x, origin.y + y);
  }
  return out;
}

// Loads each bitmap once and keeps a copy of its pixels. Returned references stay valid as more
// artwork is added, since std::map does not move its elements.
const platform::Surface& Artwork(UINT id) {
  static std::map<UINT, platform::Surface> loaded;
  auto found = loaded.find(id);
  if (found != loaded.end()) return found->second;
  platform::Surface pixels;
  HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(id));
  if (const platform::Surface* s = platform::drawing::SurfaceOfBitmap(bitmap)) pixels = *s;
  DeleteObject(bitmap);
  return loaded.emplace(id, std::move(pixels)).first->second;
}

::testing::AssertionResult ShowsArt(const platform::Surface& surface, int x, int y, UINT artId,
                                    int sourceX, int width, int height) {
  const platform::Surface& art = Artwork(artId);
  if (art.width < sourceX + width || art.height < height) {
    return ::testing::AssertionFailure()
           << "artwork " << artId << " is " << art.width << " x " << art.height;
  }
  if (x < 0 || y < 0 || x + width > surface.width || y + height > surface.height) {
    return ::testing::AssertionFailure()
           << "cell outside the " << surface.width << " x " << surface.height << " surface";
  }
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const std::uint32_t want = art.At(sourceX + col, row) & 0xFFFFFF;
      const std::uint32_t got = surface.At(x + col, y + row) & 0xFFFFFF;
      if (want != got) {
        return ::testing::AssertionFailure()
               << "at (" << x + col << ", " << y + row << "): " << Hex(got) << ", artwork " << artId
               << " has " << Hex(want) << " at (" << sourceX + col << ", " << row << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AllColour(const platform::Surface& surface, int left, int top, int right,
                                     int bottom, std::uint32_t colour) {
  if (left < 0 || top < 0 || right > surface.width || bottom > surface.height) {
    return ::testing::AssertionFailure()
           << "rectangle outside the " << surface.width << " x " << surface.height << " surface";
  }
  // Right and bottom are exclusive. An empty rectangle passes, as it does above the middle bar,
  // where top is 0.
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if ((surface.At(x, y) & 0xFFFFFF) != colour) {
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << "): " << Hex(surface.At(x, y)) << ", not "
               << Hex(colour);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsNumber(const platform::Surface& surface, int x, int y,
                                       const std::string& text) {
  const platform::Surface& digits = Artwork(kSmallDigitBitmap);
  // The strip holds ten digits and then the point as cell 10. With 6-pixel cells it must reach 66
  // pixels, and 66 / 10 still gives 6.
  const int cellWidth = digits.width / 10;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int cell = text[i] == '.' ? 10 : text[i] - '0';
    ::testing::AssertionResult shown =
        ShowsArt(surface, x + static_cast<int>(i) * cellWidth, y, kSmallDigitBitmap,
                 cell * cellWidth, cellWidth, digits.height);
    if (!shown) return shown << " (character " << i << " of " << text << ")";
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> LitSegments(const platform::Surface& surface) {
  std::vector<int> lit;
  for (int i = 0; i < 37; ++i) {
    // The shortest bar is 30 high, so the bottom row crosses every bar. Unlit 0x404000 sums to 64
    // + 64 = 128, below the limit of 200.
    const std::uint32_t p = surface.At(2 + 6 * i, kHeight - 1);
    const int red = (p >> 16) & 0xFF;
    const int green = (p >> 8) & 0xFF;
    if (red + green > 200) lit.push_back(i);
  }
  return lit;
}

// Centre 36 gives 35 and 36, as 37 is off the row.
std::vector<int> GroupAround(int centre) {
  std::vector<int> group;
  for (int i = centre - 1; i <= centre + 1; ++i) {
    if (i >= 0 && i < 37) group.push_back(i);
  }
  return group;
}

bool SaveZoomed(const platform::Surface& surface, const std::string& name) {
  platform::Surface zoomed(surface.width * 2, surface.height * 2);
  for (int y = 0; y < zoomed.height; ++y) {
    for (int x = 0; x < zoomed.width; ++x) zoomed.At(x, y) = surface.At(x / 2, y / 2);
  }
  std::error_code ignored;
  std::filesystem::create_directories(TW_DISPLAY_SHOTS_DIR, ignored);
  return platform::drawing::SavePng(zoomed, std::string(TW_DISPLAY_SHOTS_DIR) + "/" + name);
}

}  // namespace display_test
