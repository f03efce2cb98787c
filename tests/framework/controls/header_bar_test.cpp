/*
 * Checks header bars on live windows: a title label that the header subclasses and paints, a line
 * one pixel high below it, and up to three image buttons placed from the right edge. Tests make
 * the windows, pass them to Attach, and compare rectangles or screen pixels, usually after a call
 * to Layout. To show who dealt with a message, SpyHeader logs what enters the header, and
 * RecordingLabelProc logs what gets through to the label. The title font is a setting shared by
 * all headers, which TitleFontFor makes for one scope.
 */
#include "framework/header_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "controls_test_ids.h"
#include "framework/drawing_resources.h"
#include "platform/resources.h"

namespace controls_test {
namespace {

// A COLORREF has blue in its high byte: 0xC90000 is red 0, green 0, blue 201, and becomes 0x0000C9
// as a screen pixel.
const std::uint32_t kTitle = platform::PixelFromColorref(0xC90000);

// The title font for the duration of a test.
class TitleFontFor {
 public:
  explicit TitleFontFor(DWORD flags) {
    font.Create(13, flags);
    SetTitleFont(&font);
  }
  // The body of a destructor runs before the members are destroyed, so the shared pointer is
  // cleared while the font still exists.
  ~TitleFontFor() { SetTitleFont(nullptr); }
  FontHandle font;
};

// A label whose own procedure records what reaches it and, unlike STATIC, does not
// repaint by itself when its text changes.
std::vector<UINT> labelLog;
LRESULT RecordingLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT || message == WM_ERASEBKGND || message == WM_SETTEXT) {
    labelLog.push_back(message);
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    // Nothing is drawn, but the pair validates the update region; without it WM_PAINT would be
    // delivered over and over.
    BeginPaint(hwnd, &paint);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
const WCHAR* kRecordingLabel = u"TwRecordingLabel";

bool RegisterRecordingLabel() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingLabelProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = kRecordingLabel;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

// A header that records every message its procedure sees.
class SpyHeader : public HeaderBar {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Logged before the header acts, so a message counts as seen even when the header keeps it
    // from the label.
    seen.push_back(message);
    return HeaderBar::WindowProc(message, wParam, lParam);
  }
  bool Saw(UINT message) const {
    return std::find(seen.begin(), seen.end(), message) != seen.end();
  }
  std::vector<UINT> seen;
};

bool Contains(const std::vector<UINT>& log, UINT message) {
  return std::find(log.begin(), log.end(), message) != log.end();
}

class HeaderTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(RegisterRecordingLabel());
    // The log is shared by all tests because a plain window procedure writes it, so entries from
    // an earlier test have to go.
    labelLog.clear();
  }
  HWND Label(const WCHAR* text, HWND within = nullptr) {
    return Make(WC_STATIC, text, SS_LEFT, 60, 100, 90, 16, 1003, within);
  }

  // Objects outlive the windows bound to them (destroyed after TearDown).
  std::deque<std::unique_ptr<Control>> owned;
  template <class T>
  T& Own() {
    // The list holds base pointers, so headers of different classes share it, while the caller
    // gets the full type.
    auto* object = new T;
    owned.emplace_back(object);
    return *object;
  }
};

TEST_F(HeaderTest, LayoutPutsTitleLineAndButtonsInTheirPlaces) {
  // Where the buttons start. One that the header does not bind must still be here after Layout.
  constexpr RECT kOriginal[3] = {{10, 200, 40, 220}, {50, 200, 80, 220}, {90, 200, 120, 220}};
  struct Case {
    const char* name;
    int buttons;  // 2: TwoButtonHeader, 3: ThreeButtonHeader
    UINT bitmaps[3];
    int clientWidth;
    RECT expected[3];
  };
  // The first 18-pixel button keeps 3 pixels to the right edge, 240 - 3 - 18 = 219, and the next
  // keeps 2 pixels to the first, 219 - 2 - 18 = 199. In the three-button header the second and
  // third share one place. Where the first has no bitmap, the others move up into its place.
  const Case cases[] = {
      {"three buttons",
       3,
       {IDB_STRIP2, IDB_STRIP3, IDB_STRIP4},
       240,
       {{219, 3, 237, 21}, {199, 3, 217, 21}, {199, 3, 217, 21}}},
      {"three buttons, narrower client",
       3,
       {IDB_STRIP2, IDB_STRIP3, IDB_STRIP4},
       200,
       {{179, 3, 197, 21}, {159, 3, 177, 21}, {159, 3, 177, 21}}},
      {"three buttons without a first",
       3,
       {0, IDB_STRIP3, IDB_STRIP4},
       240,
       {kOriginal[0], {219, 3, 237, 21}, {219, 3, 237, 21}}},
      {"two buttons",
       2,
       {IDB_STRIP2, IDB_STRIP2, 0},
       240,
       {{219, 3, 237, 21}, {199, 3, 217, 21}, kOriginal[2]}},
      {"only a second button",
       2,
       {0, IDB_STRIP2, 0},
       240,
       {kOriginal[0], {219, 3, 237, 21}, kOriginal[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog for each case, destroyed at the end with its children, so GetDlgItem cannot
    // find the line of an earlier case.
    HWND dialog = MakeDialog();
    HWND label = Label(u"Title", dialog);
    HWND button[3];
    for (int i = 0; i < 3; ++i) {
      const RECT& r = kOriginal[i];
      button[i] = Make(WC_BUTTON, u"B", BS_PUSHBUTTON, r.left, r.top, r.right - r.left,
                       r.bottom - r.top, 1001 + i, dialog);
    }
    if (c.buttons == 2) {
      auto& header = Own<TwoButtonHeader>();
      ASSERT_TRUE(header.Attach(label, button[0], c.bitmaps[0], 18, button[1], c.bitmaps[1], 18));
      header.Layout(c.clientWidth);
    } else {
      auto& header = Own<ThreeButtonHeader>();
      ASSERT_TRUE(header.Attach(label, button[0], c.bitmaps[0], 18, button[1], c.bitmaps[1], 18,
                                button[2], c.bitmaps[2], 18));
      header.Layout(c.clientWidth);
    }

    // The label was made at (60, 100), 90 x 16. Layout moves it to (5, 5), keeps the width of 90
    // and makes it 19 high, so it ends where the line begins.
    EXPECT_EQ(RectInParent(label), (RECT{5, 5, 95, 24})) << "title";
    HWND line = GetDlgItem(dialog, HeaderBar::kLineId);
    ASSERT_NE(line, nullptr);
    // The line follows the width given to Layout, not the dialog's: in the narrower case it ends
    // at 200 although the dialog is 240 wide.
    EXPECT_EQ(RectInParent(line), (RECT{0, 24, c.clientWidth, 25})) << "line";
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("button " + std::to_string(i + 1));
      EXPECT_EQ(RectInParent(button[i]), c.expected[i]);
      // Attach binds a button only if the header has a slot for it and its bitmap id is not 0.
      // Binding makes it owner-drawn, so the style shows which ones were left alone.
      const bool bound = i < c.buttons && c.bitmaps[i] != 0;
      EXPECT_EQ((GetWindowLong(button[i], GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW, bound);
    }
    DestroyWindow(dialog);
    Pump();
  }
}

TEST_F(HeaderTest, PaintsABlueTitleOnWhiteAndAFullWidthLine) {
  TitleFontFor bold(FontHandle::kBold);
  HWND label = Label(u"Tuner");
  auto& header = Own<HeaderBar>();
  ASSERT_TRUE(header.Attach(label));
  Pump();
  // Spoils the pixels first, so that white found later must come from a real repaint.
  Smear(label, RGB(10, 20, 30));
  header.Layout(240);
  Pump();

  EXPECT_GT(CountPixels(label, kTitle), 0);
  EXPECT_EQ(CountPixels(label, platform::PixelFromColorref(RGB(10, 20, 30))), 0)
      << "the background is filled white";
  for (int x = 0; x < 240; ++x) {
    EXPECT_EQ(Pixel(parent, x, 24), kBlack) << "line at x " << x;
  }
  // White in the rows above and below shows that the line is only one pixel thick.
  EXPECT_EQ(Pixel(parent, 0, 23), kWhite);
  EXPECT_EQ(Pixel(parent, 0, 25), kWhite);
}

TEST_F(HeaderTest, TitleIsDrawnInTheTitleFont) {
  HWND label = Label(u"Tuner");
  auto& header = Own<HeaderBar>();
  ASSERT_TRUE(header.Attach(label));
  header.Layout(240);
  int ink[2] = {0, 0};
  for (DWORD flags : {DWORD{0}, FontHandle::kBold}) {
    TitleFontFor font(flags);
    InvalidateRect(label, nullptr, FALSE);
    Pump();
    // The flags double as the index into ink, so this relies on kBold being 1.
    ink[flags] = CountInk(label);
  }
  EXPECT_GT(ink[0], 0);
  EXPECT_GT(ink[1], ink[0]) << "bold should cover more pixels than regular";
}

TEST_F(HeaderTest, EmptyTitleIsLeftToTheLabelsOwnProcedure) {
  HWND label = Make(kRecordingLabel, u"", 0, 60, 100, 90, 16, 1003);
  auto& header = Own<HeaderBar>();
  ASSERT_TRUE(header.Attach(label));
  Pump();

  // Attaching and the first paint may have logged messages already; only what follows counts.
  labelLog.clear();
  InvalidateRect(label, nullptr, FALSE);
  Pump();
  EXPECT_TRUE(Contains(labelLog, WM_PAINT));

  // Same label and same header: the text alone decides who paints.
  SetWindowText(label, u"Title");
  Pump();
  labelLog.clear();
  InvalidateRect(label, nullptr, FALSE);
  Pump();
  EXPECT_FALSE(Contains(labelLog, WM_PAINT)) << "a title is the header's to paint";
}

TEST_F(HeaderTest, NewTextRepaintsTheTitleWithoutErasing) {
  TitleFontFor bold(FontHandle::kBold);
  // The title goes from one narrow letter to four wide ones, so a higher count of title pixels
  // proves that the new text is on the screen.
  HWND label = Make(kRecordingLabel, u"I", 0, 60, 100, 90, 16, 1003);
  auto& header = Own<SpyHeader>();
  ASSERT_TRUE(header.Attach(label));
  header.Layout(240);
  Pump();
  const int before = CountPixels(label, kTitle);

  header.seen.clear();
  labelLog.clear();
  SetWindowText(label, u"WWWW");
  Pump();
  EXPECT_TRUE(Contains(labelLog, WM_SETTEXT)) << "the label keeps its text";
  // This label class does not repaint itself on new text, so the paint must have been asked for by
  // the header.
  EXPECT_TRUE(header.Saw(WM_PAINT));
  EXPECT_FALSE(header.Saw(WM_ERASEBKGND)) << "erasing first makes the title flicker";
  EXPECT_GT(CountPixels(label, kTitle), before);
  WCHAR text[8] = {};
  GetWindowText(label, text, 8);
  EXPECT_EQ(std::u16string(text), u"WWWW");
}

TEST_F(HeaderTest, AttachFailsAndMakesNoLineWhenTheLabelCannotBeBound) {
  HWND label = Label(u"Gone");
  // The handle value outlives the window, which gives Attach a label it cannot subclass.
  DestroyWindow(label);
  auto& header = Own<HeaderBar>();
  EXPECT_FALSE(header.Attach(label));
  EXPECT_EQ(header.Line().Handle(), nullptr);
  // The parent is asked as well, since a line that was created but not kept by the header would
  // show up only here.
  EXPECT_EQ(GetDlgItem(parent, HeaderBar::kLineId), nullptr);
  header.Layout(240);  // nothing bound: nothing to move
}

}  // namespace
}  // namespace controls_test
