// The shell's pure pieces: screen layout, menu-bar records, clock text, accelerator
// matching, the title bar's layout.
#include <gtest/gtest.h>

#include <vector>

#include "accelerator_table.h"
#include "menu_bar_record.h"
#include "platform/windows.h"
#include "screen_layout.h"
#include "shell_test_support.h"
#include "time_of_day.h"
#include "title_bar.h"

namespace shell_test {
namespace {

using platform::shell::LayoutFor;

// On a 240 x 320 screen both bars are 26 high, so the menu bar starts at 320 - 26 = 294, and the
// 80-high input panel above it at 294 - 80 = 214. The work area runs under the menu bar to 320,
// while FollowingPanel(false) stops at the bar's top edge, 294. With the panel up, VisibleDesktop
// and FollowingPanel agree on 214.
TEST(ScreenLayout, HandheldScreen) {
  const auto l = LayoutFor(240, 320);
  EXPECT_EQ(l.titleBar, (RECT{0, 0, 240, 26}));
  EXPECT_EQ(l.menuBar, (RECT{0, 294, 240, 320}));
  EXPECT_EQ(l.inputPanel, (RECT{0, 214, 240, 294}));
  EXPECT_EQ(l.workArea, (RECT{0, 26, 240, 320}));
  EXPECT_EQ(l.VisibleDesktop(false), (RECT{0, 26, 240, 320}));
  EXPECT_EQ(l.VisibleDesktop(true), (RECT{0, 26, 240, 214}));
  EXPECT_EQ(l.FollowingPanel(false), (RECT{0, 26, 240, 294}));
  EXPECT_EQ(l.FollowingPanel(true), (RECT{0, 26, 240, 214}));
  EXPECT_EQ(l.fullScreen, (RECT{0, 26, 240, 294}));
}

// At 100 x 60 the two bars leave only 8 rows, far fewer than the panel's 80; at 50 x 20 not even
// one full bar fits. Subtracting heights without limits would give negative tops or a bottom above
// its top, so each piece must shrink to an empty rectangle inside the screen instead.
TEST(ScreenLayout, TooSmallScreensGiveEmptyPiecesNotInvertedOnes) {
  for (const auto& size : std::vector<std::pair<int, int>>{{100, 60}, {50, 20}, {0, 0}}) {
    const auto l = LayoutFor(size.first, size.second);
    for (const RECT& r : {l.titleBar, l.menuBar, l.inputPanel, l.workArea, l.desktopPanelUp,
                          l.fullScreen, l.FollowingPanel(false)}) {
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.top, r.bottom);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.bottom, size.second);
    }
    // The bars may touch but not overlap, even when the screen is lower than one of them.
    EXPECT_LE(l.titleBar.bottom, l.menuBar.top);
  }
}

// Builds record bytes from 16-bit words, low byte first. 40008 (0x9C48) becomes 48 9C, and -2
// becomes FE FF, so signed and large unsigned values go through the same helper.
std::vector<std::uint8_t> Words(std::initializer_list<int> words) {
  std::vector<std::uint8_t> out;
  for (int w : words) {
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
  }
  return out;
}

// The record is a menu id, a button count and then seven words per button: image, command, state,
// style, caption id, data, submenu. Here that is 2 + 2 * 7 = 16 words. The image must be read as
// signed (-2), but the command and caption id as unsigned, since 40008 and 40014 exceed the signed
// 16-bit range.
TEST(MenuBarRecord, ReadsEveryButtonField) {
  const auto bytes = Words({101, 2, -2, 40008, 4, 16, 40014, 0, 0, 3, 7, 0, 1, 99, 5, 6});
  platform::shell::MenuBarRecord record;
  ASSERT_TRUE(platform::shell::ParseMenuBarRecord(bytes.data(), bytes.size(), record));
  EXPECT_EQ(record.menuId, 101);
  ASSERT_EQ(record.buttons.size(), 2u);
  const auto& a = record.buttons[0];
  EXPECT_EQ(a.image, -2);
  EXPECT_EQ(a.command, 40008);
  EXPECT_EQ(a.state, 4);
  EXPECT_EQ(a.style, 16);
  EXPECT_EQ(a.captionId, 40014);
  const auto& b = record.buttons[1];
  EXPECT_EQ(b.image, 3);
  EXPECT_EQ(b.command, 7);
  EXPECT_EQ(b.style, 1);
  EXPECT_EQ(b.captionId, 99);
  EXPECT_EQ(b.data, 5);
  EXPECT_EQ(b.submenu, 6);
}

TEST(MenuBarRecord, RefusesShortRecordsAndAllowsPadding) {
  platform::shell::MenuBarRecord record;
  // The count promises two buttons, which takes 16 words, but only 9 are there. The parser has to
  // check the size against the count, not merely against the two-word header.
  const auto truncated = Words({101, 2, -2, 40008, 4, 16, 40014, 0, 0});
  EXPECT_FALSE(platform::shell::ParseMenuBarRecord(truncated.data(), truncated.size(), record));
  const auto header = Words({101});
  EXPECT_FALSE(platform::shell::ParseMenuBarRecord(header.data(), header.size(), record));
  EXPECT_FALSE(platform::shell::ParseMenuBarRecord(nullptr, 0, record));
  // A count of zero with a spare word after it: bytes beyond what the count calls for are accepted
  // and yield no button.
  const auto padded = Words({101, 0, 0});
  ASSERT_TRUE(platform::shell::ParseMenuBarRecord(padded.data(), padded.size(), record));
  EXPECT_TRUE(record.buttons.empty());
}

TEST(ClockText, HoursAndMinutesWithLeadingZeros) {
  struct Case {
    int minutes;
    const char16_t* text;
  };
  // 65 is one hour and five minutes. Values outside one day wrap round it in both directions: 1440
  // becomes 0, and -1 becomes 1439.
  for (const Case& c : {Case{0, u"00:00"}, Case{65, u"01:05"}, Case{605, u"10:05"},
                        Case{1439, u"23:59"}, Case{1440, u"00:00"}, Case{-1, u"23:59"}}) {
    EXPECT_EQ(platform::shell::FormatClock(c.minutes), std::u16string(c.text)) << c.minutes;
  }
}

TEST(AcceleratorMatching, ModifiersMustMatchExactly) {
  const platform::shell::AcceleratorTable table({
      ACCEL{FVIRTKEY | FCONTROL, 'A', 40008}, ACCEL{FVIRTKEY | FSHIFT, VK_F1, 40100},
      ACCEL{0, 2, 40101},  // Ctrl+B as the character it types
  });
  using H = platform::shell::HeldModifiers;
  // Each case is one message with the modifiers held, in the order control, shift, alt. The
  // character entry matches with Ctrl held although it carries no FCONTROL flag, because the
  // control code 2 already implies the key.
  struct Case {
    UINT message;
    WPARAM key;
    H held;
    int command;  // -1: no match
  };
  const Case cases[] = {
      {WM_KEYDOWN, 'A', H{true, false, false}, 40008},
      {WM_KEYDOWN, 'A', H{false, false, false}, -1},  // no Ctrl
      {WM_KEYDOWN, 'A', H{true, true, false}, -1},    // Shift as well
      {WM_KEYDOWN, 'A', H{true, false, true}, -1},    // Alt as well
      {WM_KEYUP, 'A', H{true, false, false}, -1},
      {WM_KEYDOWN, '1', H{true, false, false}, -1},  // no entry
      {WM_KEYDOWN, VK_F1, H{false, true, false}, 40100},
      {WM_CHAR, 2, H{true, false, false}, 40101},
      {WM_KEYDOWN, 2, H{false, false, false}, -1},  // character entries want WM_CHAR
      {WM_CHAR, 'A', H{true, false, false}, -1},    // virtual-key entries want WM_KEYDOWN
  };
  for (const Case& c : cases) {
    const auto got = table.Match(c.message, c.key, c.held);
    // An empty result is mapped to -1, which is not the command of any entry in the table, so both
    // outcomes compare as plain integers.
    EXPECT_EQ(got ? int{*got} : -1, c.command)
        << "message " << c.message << " key " << c.key << " ctrl " << c.held.control << " shift "
        << c.held.shift << " alt " << c.held.alt;
  }
}

// From left to right the bar holds title, clock and OK button. The arguments are width, height,
// clock text width and whether OK is shown; without OK its rectangle has zero width and the clock
// keeps its full 30.
TEST(TitleBarLayout, ClockAndOkAtTheRightTitleClippedBeforeThem) {
  const auto without = platform::shell::LayoutTitleBar(240, 26, 30, false);
  EXPECT_EQ(without.ok.right - without.ok.left, 0);
  EXPECT_LE(without.clock.right, 240);
  EXPECT_EQ(without.clock.right - without.clock.left, 30);
  EXPECT_LE(without.title.right, without.clock.left);

  const auto with = platform::shell::LayoutTitleBar(240, 26, 30, true);
  EXPECT_GT(with.ok.right - with.ok.left, 15);
  EXPECT_LE(with.ok.right, 240);
  EXPECT_LE(with.clock.right, with.ok.left);
  EXPECT_LE(with.title.right, with.clock.left);
  EXPECT_GT(with.title.right - with.title.left, 100);

  // A bar 20 wide cannot hold even the 30-wide clock; the pieces may become empty but must not
  // turn inside out.
  const auto narrow = platform::shell::LayoutTitleBar(20, 26, 30, true);
  EXPECT_LE(narrow.title.left, narrow.title.right);
  EXPECT_LE(narrow.clock.left, narrow.clock.right);
}

}  // namespace
}  // namespace shell_test
