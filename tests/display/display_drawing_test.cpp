// What the display draws: its window class, the layout of a 226 x 121 control, the note,
// the two numbers and the needle for the worked frequencies, each in the back buffer and,
// in the same operation, on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "display_fixture.h"
#include "host/clock.h"
#include "host/windows.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace display_test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;

// Paints a rectangle of the back buffer behind the display's back, so a test can tell
// which parts a later operation redraws.
void Mark(const TunerDisplay& display, int left, int top, int right, int bottom) {
  const RECT r{left, top, right, bottom};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(display.BackBuffer().Handle(), &r, red);
  DeleteObject(red);
}

// The screen shows exactly the back buffer.
::testing::AssertionResult SameAs(const platform::Surface& screen,
                                  const platform::Surface& buffer) {
  if (buffer.width != kWidth || buffer.height != kHeight) {
    return ::testing::AssertionFailure()
           << "back buffer is " << buffer.width << " x " << buffer.height;
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if ((screen.At(x, y) & 0xFFFFFF) != (buffer.At(x, y) & 0xFFFFFF)) {
        return ::testing::AssertionFailure()
               << "screen differs from the back buffer at (" << x << ", " << y << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

using DisplayDrawingTest = DisplayTest;

TEST_F(DisplayDrawingTest, RegistersItsClassWithTheDefaultProcedureAndNoBackground) {
  const WNDCLASS& d = Display().Description();
  EXPECT_EQ(std::u16string(d.lpszClassName), u"TwTunerDisplay");
  EXPECT_EQ(d.style, 0x8Bu);
  EXPECT_EQ(d.lpfnWndProc, &DefWindowProc);
  EXPECT_EQ(d.hbrBackground, nullptr);
  EXPECT_EQ(d.hCursor, LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(Display().Atom(), 0) << "this record registered the class";

  // A second record finds the class registered and leaves it alone when it goes.
  {
    TunerDisplay second;
    EXPECT_TRUE(second.Register());
    EXPECT_EQ(second.Atom(), 0);
  }
  WNDCLASS still{};
  EXPECT_TRUE(GetClassInfo(GetModuleHandle(nullptr), u"TwTunerDisplay", &still));
}

TEST_F(DisplayDrawingTest, Lays226By121OutAsTheUnlitRowOnBlack) {
  const TunerDisplay& d = Display();
  EXPECT_EQ(d.Row().segmentPitch, 6);
  EXPECT_EQ(d.Row().segmentGap, 1);
  EXPECT_EQ(d.Row().segmentWidth, 5);
  EXPECT_EQ(d.Row().segmentCount, 37);
  EXPECT_EQ(d.Row().segmentMargin, 2);
  EXPECT_EQ(d.SegmentRect(18), Rect(110, 0, 115, 121));
  EXPECT_EQ(d.IndicatorRect(), Rect(212, 4, 222, 24));
  EXPECT_EQ(d.NoteRect(), Rect(4, 4, 52, 32));
  EXPECT_EQ(d.FrequencyRect(), Rect(186, 28, 222, 37));
  EXPECT_EQ(d.ReferenceRect(), Rect(4, 36, 40, 45));

  // Bars where the row puts them, black everywhere else.
  const platform::Surface buffer = BackBuffer();
  const int heights[] = {121, 104, 88, 75, 63, 53, 45, 38, 34, 31, 30};
  for (int x = 0; x < kWidth; ++x) {
    const int i = (x - 2) / 6;
    const bool inBar = x >= 2 && (x - 2) % 6 < 5 && i < 37;
    const int distance = i > 18 ? i - 18 : 18 - i;
    const int top = inBar ? kHeight - heights[distance > 10 ? 10 : distance] : kHeight;
    ASSERT_TRUE(AllColour(buffer, x, 0, x + 1, top, kBlack)) << "above bar or gap at x " << x;
    if (inBar) {
      for (int y = top; y < kHeight; ++y) {
        ASSERT_NE(buffer.At(x, y) & 0xFFFFFF, kBlack)
            << "bar " << i << " at (" << x << ", " << y << ")";
      }
    }
  }
  struct Probe {
    int segment;
    std::uint32_t colour;
  };
  for (const Probe& p : {Probe{18, 0x008000}, Probe{9, 0x404000}, Probe{27, 0x404000},
                         Probe{0, 0x800000}, Probe{36, 0x800000}}) {
    const int x = 2 + 6 * p.segment;
    EXPECT_TRUE(AllColour(buffer, x, kHeight - 30, x + 5, kHeight, p.colour))
        << "segment " << p.segment;
  }
  EXPECT_TRUE(LitSegments(buffer).empty());
  // The layout went to the back buffer; the move's repaint put it on the screen.
  EXPECT_TRUE(SameAs(Screen(), buffer));
}

TEST_F(DisplayDrawingTest, NothingIsDrawnBeforeTheFirstLayout) {
  // A second control, bound but never resized: there is no back buffer to draw into.
  TunerDisplay early;
  HWND window = CreateWindowEx(0, u"TwTunerDisplay", u"", WS_CHILD | WS_VISIBLE, 0, 200, 100, 50,
                               parent, nullptr, GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(early.Attach(window));
  Pump();
  const platform::Surface screenBefore = platform::windows::SnapshotScreen();

  early.ShowFrequency(440.0);
  early.Clear();

  EXPECT_EQ(early.LastFrequency(), 440.0) << "the reading itself is taken";
  const platform::Surface screenAfter = platform::windows::SnapshotScreen();
  EXPECT_EQ(screenAfter.pixels, screenBefore.pixels);
  DestroyWindow(window);
}

// The worked frequencies: the note, both numbers at once, then the needle where it settles.
struct Worked {
  double hz;
  int letterCell;  // 0 = C ... 6 = B
  bool sharp;
  int octave;
  const char* reference;
  const char* measured;
  double target;
  int settledCentre;  // the lit group's middle once the needle rests
  const char* shot;
};

void PrintTo(const Worked& w, std::ostream* os) { *os << w.hz << " Hz"; }

class WorkedFrequencyTest : public DisplayTest, public ::testing::WithParamInterface<Worked> {};

TEST_P(WorkedFrequencyTest, ShowsNoteNumbersAndNeedle) {
  const Worked& w = GetParam();
  Display().ShowFrequency(w.hz);

  // Drawn at once, into the back buffer and straight onto the screen, without a repaint.
  const platform::Surface buffer = BackBuffer();
  EXPECT_TRUE(ShowsArt(buffer, 4, 4, kLetterBitmap, w.letterCell * 24, 24, 28)) << "letter";
  if (w.sharp) {
    EXPECT_TRUE(ShowsArt(buffer, 28, 4, kSharpBitmap, 0, 13, 18)) << "sharp";
  } else {
    EXPECT_TRUE(AllColour(buffer, 28, 4, 41, 22, kBlack)) << "empty sharp cell";
    EXPECT_TRUE(AllColour(buffer, 53, 4, 65, 22, kBlack)) << "cell after the digit";
  }
  EXPECT_TRUE(ShowsArt(buffer, 41, 4, kOctaveDigitBitmap, w.octave * 12, 12, 18)) << "octave";
  EXPECT_TRUE(ShowsNumber(buffer, 4, 36, w.reference)) << "reference";
  EXPECT_TRUE(ShowsNumber(buffer, 186, 28, w.measured)) << "measured";
  EXPECT_TRUE(SameAs(Screen(), buffer));
  EXPECT_NEAR(Display().NeedleTargetPosition(), w.target, 5e-5);

  ASSERT_TRUE(Settle());
  const platform::Surface settled = BackBuffer();
  EXPECT_EQ(LitSegments(settled), GroupAround(w.settledCentre));
  EXPECT_TRUE(SameAs(Screen(), settled));
  EXPECT_TRUE(SaveZoomed(Screen(), w.shot));
}

INSTANTIATE_TEST_SUITE_P(
    Display, WorkedFrequencyTest,
    ::testing::Values(Worked{440.0, 5, false, 4, "440.00", "440.00", 0.0, 18, "display-440.png"},
                      Worked{446.0, 5, false, 4, "440.00", "446.00", 0.1074, 22, "display-446.png"},
                      Worked{82.0, 2, false, 2, "082.41", "082.00", -0.0132, 18, "display-82.png"},
                      Worked{60.0, 6, false, 1, "061.74", "060.00", -0.4872, 1, "display-60.png"},
                      Worked{600.0, 1, false, 5, "587.33", "600.00", 0.2711, 27, "display-600.png"},
                      // C sharp 3: the sharp sign between letter and digit.
                      Worked{140.0, 0, true, 3, "138.59", "140.00", 0.0590, 20, "display-140.png"}),
    [](const ::testing::TestParamInfo<Worked>& info) {
      return "Hz" + std::to_string(static_cast<int>(info.param.hz));
    });

TEST_F(DisplayDrawingTest, NumbersAreSixCellsOrNothing) {
  struct Case {
    double value;
    const char* shown;  // "" erased, nullptr left as it was
  };
  const Case cases[] = {{999.49, "999.49"}, {99.999, "100.00"}, {82.41, "082.41"},
                        {0.0, ""},          {999.5, nullptr},   {1000.0, nullptr}};
  const Rect area = Display().FrequencyRect();  // (186, 28)-(222, 37)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Mark(Display(), 180, 20, 226, 45);
    Display().DrawNumber(c.value, area);
    const platform::Surface buffer = BackBuffer();
    if (c.shown == nullptr) {
      EXPECT_TRUE(AllColour(buffer, 180, 20, 226, 45, kRed)) << "untouched";
    } else if (*c.shown == 0) {
      // The area grown by one pixel right and down, and not a pixel more.
      EXPECT_TRUE(AllColour(buffer, 186, 28, 223, 38, kBlack));
      EXPECT_TRUE(AllColour(buffer, 185, 28, 186, 38, kRed));
      EXPECT_TRUE(AllColour(buffer, 223, 28, 224, 38, kRed));
      EXPECT_TRUE(AllColour(buffer, 186, 27, 223, 28, kRed));
      EXPECT_TRUE(AllColour(buffer, 186, 38, 223, 39, kRed));
    } else {
      EXPECT_TRUE(ShowsNumber(buffer, 186, 28, c.shown));
      EXPECT_TRUE(AllColour(buffer, 222, 28, 226, 37, kRed)) << "six cells only";
    }
    if (c.shown != nullptr) {
      // The same pixels went to the screen at once.
      const platform::Surface screen = Screen();
      EXPECT_TRUE(*c.shown == 0 ? AllColour(screen, 186, 28, 223, 38, kBlack)
                                : ShowsNumber(screen, 186, 28, c.shown));
    }
  }
}

// No reading comes near it, but a value of ten printed characters ("-100000.00") must still
// stay inside the ten-character text buffer: nine characters and the terminator.
TEST_F(DisplayDrawingTest, TenCharacterNumberIsCutToWhatTheBufferHolds) {
  Mark(Display(), 0, 34, 80, 48);
  Display().DrawNumber(-100000.0, Display().ReferenceRect());  // cells from (4, 36)
  const platform::Surface buffer = BackBuffer();
  // The sign takes no cell; "100000.0" are the eight that remain of the nine characters.
  EXPECT_TRUE(ShowsNumber(buffer, 4, 36, "100000.0"));
  EXPECT_TRUE(AllColour(buffer, 52, 34, 80, 48, kRed)) << "no ninth cell";
}

TEST_F(DisplayDrawingTest, SharpCellFollowsTheNote) {
  Display().ShowFrequency(440.0);
  ASSERT_TRUE(AllColour(BackBuffer(), 28, 4, 41, 22, kBlack));

  Display().ShowFrequency(140.0);  // C sharp 3 over A4: the sign fills the cell
  EXPECT_TRUE(ShowsArt(BackBuffer(), 28, 4, kSharpBitmap, 0, 13, 18));
  EXPECT_TRUE(ShowsArt(Screen(), 28, 4, kSharpBitmap, 0, 13, 18));

  Display().ShowFrequency(330.0);  // E4: natural again, the sign goes
  const platform::Surface buffer = BackBuffer();
  EXPECT_TRUE(ShowsArt(buffer, 4, 4, kLetterBitmap, 2 * 24, 24, 28));
  EXPECT_TRUE(AllColour(buffer, 28, 4, 41, 22, kBlack));
  EXPECT_TRUE(ShowsArt(buffer, 41, 4, kOctaveDigitBitmap, 4 * 12, 12, 18));
}

TEST_F(DisplayDrawingTest, ClearedNoteAreaIncludesTheDigitsLastColumn) {
  Display().ShowFrequency(440.0);
  Mark(Display(), 0, 0, 70, 4);    // above the note area
  Mark(Display(), 53, 4, 70, 40);  // right of the octave digit
  Display().Clear();
  const platform::Surface buffer = BackBuffer();
  EXPECT_TRUE(AllColour(buffer, 4, 4, 53, 33, kBlack)) << "the note area grown by one";
  EXPECT_TRUE(AllColour(buffer, 53, 4, 70, 33, kRed)) << "nothing beyond it";
  EXPECT_TRUE(AllColour(buffer, 0, 0, 70, 4, kRed));
  EXPECT_TRUE(AllColour(buffer, 4, 36, 41, 46, kBlack)) << "reference erased";
  EXPECT_TRUE(AllColour(buffer, 186, 28, 223, 38, kBlack)) << "measured erased";
}

TEST_F(DisplayDrawingTest, SameNoteRedrawsOnlyTheMeasuredNumber) {
  Display().ShowFrequency(440.0);
  Mark(Display(), 4, 4, 66, 46);  // note area and reference
  Display().ShowFrequency(441.0);
  const platform::Surface buffer = BackBuffer();
  EXPECT_TRUE(AllColour(buffer, 4, 4, 66, 46, kRed)) << "note and reference left alone";
  EXPECT_TRUE(ShowsNumber(buffer, 186, 28, "441.00"));

  // A new nearest note redraws them and keeps the fractional note number.
  Display().ShowFrequency(466.0);  // A sharp 4
  EXPECT_TRUE(ShowsArt(BackBuffer(), 4, 4, kLetterBitmap, 5 * 24, 24, 28));
  EXPECT_TRUE(ShowsNumber(BackBuffer(), 4, 36, "466.16"));
  EXPECT_NEAR(Display().LastNoteNumber(), 69.0 + 12.0 * std::log2(466.0 / 440.0), 1e-9);
}

TEST_F(DisplayDrawingTest, NotesFarBelowTheScaleStillPickAPitchClass) {
  // 1.1 Hz is note -35 (a C sharp), far below anything the tuner screen lets through; the
  // pitch class must still come out of the tables' twelve entries.
  Display().ShowFrequency(1.1);
  EXPECT_TRUE(ShowsArt(BackBuffer(), 4, 4, kLetterBitmap, 0, 24, 28));
  EXPECT_TRUE(ShowsArt(BackBuffer(), 28, 4, kSharpBitmap, 0, 13, 18));
}

}  // namespace
}  // namespace display_test
