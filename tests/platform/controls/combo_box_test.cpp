// COMBOBOX: the edit field takes typed characters, the strings keep their order, and the
// arrow opens a list (empty or not) from which the stylus chooses.
#include "control_test_support.h"

namespace tw_test {
namespace {

constexpr int kId = 1007;
constexpr DWORD kStyle = CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP;  // the Options page's

class ComboBox : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The 60 asked for is not the closed height: the client area ends up lower than that, which is
    // why helpers ask Rect() for the real size.
    combo_ = Make(WC_COMBOBOX, u"", kStyle, 12, 40, 180, 60, kId);
    ASSERT_NE(combo_, nullptr);
    Pump();
  }
  std::u16string Text() const {
    WCHAR buffer[64] = {};
    GetWindowText(combo_, buffer, 64);
    return buffer;
  }
  RECT Rect() const {
    RECT r{};
    GetClientRect(combo_, &r);
    return r;
  }
  // Aims 3 pixels inside the right edge at half height, so x is 177 for the 180 wide client area.
  void TapArrow() { Tap(combo_, Rect().right - 3, Rect().bottom / 2); }
  // The open list: the window just below the combo box.
  HWND ListWindow() const {
    // Looks 3 pixels below the box on the screen. With the list closed this finds whatever else
    // lies there, such as the parent, so callers check Open() or compare the handle.
    RECT box{};
    GetWindowRect(combo_, &box);
    return WindowFromPoint(POINT{box.left + 10, box.bottom + 3});
  }
  // Splits each WM_COMMAND into control id (low word) and notification code (high word), keeping
  // arrival order. Codes pile up until the test clears notices_.
  std::vector<WORD> Codes() const {
    std::vector<WORD> codes;
    for (const Notice& n : Received(WM_COMMAND)) {
      EXPECT_EQ(LOWORD(n.wParam), kId);
      codes.push_back(HIWORD(n.wParam));
    }
    return codes;
  }
  bool Open() const { return SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0) != FALSE; }

  HWND combo_ = nullptr;
};

TEST_F(ComboBox, ClosedItIsAsHighAsItsEditField) {
  EXPECT_GT(Rect().bottom, 8);
  EXPECT_LT(Rect().bottom, 60);
  EXPECT_EQ(Rect().right, 180);
  EXPECT_EQ(SendMessage(combo_, WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_WANTARROWS),
            DLGC_WANTCHARS | DLGC_WANTARROWS);
}

TEST_F(ComboBox, TypedCharactersGoIntoTheEditField) {
  // The characters sent directly name their window, but the injected key further down goes to the
  // focused one.
  SetFocus(combo_);
  Pump();
  const int inkBefore = CountInk(combo_);
  for (WCHAR c : std::u16string(u"Mic")) SendMessage(combo_, WM_CHAR, c, 0);
  EXPECT_EQ(Text(), u"Mic");
  SendMessage(combo_, WM_CHAR, 0x08, 0);  // Backspace
  EXPECT_EQ(Text(), u"Mi");
  Pump();
  EXPECT_GT(CountInk(combo_), inkBefore);
  // Keys typed on the keyboard arrive as characters through TranslateMessage.
  Key('X');
  // Shift is not held, so the X key gives a lower-case x.
  EXPECT_EQ(Text(), u"Mix");
  EXPECT_EQ(Codes().back(), CBN_EDITCHANGE);
}

TEST_F(ComboBox, SortedStringsAndSelection) {
  for (const WCHAR* s : {u"mic", u"Line", u"demo", u"Aux"})
    SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessage(combo_, CB_GETCOUNT, 0, 0), 4);
  // The order ignores case. By plain character codes "Line" would come before "demo", as capitals
  // have the lower values.
  const std::u16string expected[] = {u"Aux", u"demo", u"Line", u"mic"};
  for (int i = 0; i < 4; ++i) {
    WCHAR buffer[16] = {};
    EXPECT_EQ(SendMessage(combo_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buffer)),
              static_cast<LRESULT>(expected[i].size()));
    EXPECT_EQ(std::u16string(buffer), expected[i]);
  }
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(Text(), u"Line");
  // Index 9 is beyond the four strings: the call fails, and it also drops the selection of "Line"
  // and empties the edit field.
  EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(), u"");
}

TEST_F(ComboBox, EmptyListOpensAndClosesOnTheArrow) {
  TapArrow();
  ASSERT_TRUE(Open());
  HWND list = ListWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list, parent_);
  // The list is a sibling of the combo box, not its child, so it can extend below the box without
  // being clipped to it.
  EXPECT_EQ(GetParent(list), parent_);
  // The tap first gives the box the focus and then opens the list, hence the order of the two
  // codes.
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN}));
  Pump();
  EXPECT_GT(CountInk(list), 0);  // its border at least
  TapArrow();
  EXPECT_FALSE(Open());
  // Closing destroys the list window, so a handle is good for one opening and must be fetched
  // again after the next.
  EXPECT_FALSE(IsWindow(list));
  EXPECT_EQ(Codes().back(), CBN_CLOSEUP);
}

TEST_F(ComboBox, StylusChoosesFromTheListAndATapElsewhereCloses) {
  // Created lower than its field: the list is as tall as its strings.
  DestroyWindow(combo_);
  // Same id as the destroyed box, so Codes() still accepts its notifications. A height of 10
  // leaves no room for a list, which must then size itself.
  combo_ = Make(WC_COMBOBOX, u"", kStyle, 12, 40, 180, 10, kId);
  for (const WCHAR* s : {u"One", u"Two", u"Three"})
    SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  Pump();
  TapArrow();
  HWND list = ListWindow();
  ASSERT_NE(list, nullptr);
  RECT listRect{};
  GetClientRect(list, &listRect);
  // Sorted: One, Three, Two. The bottom row is "Two".
  notices_.clear();
  // Three pixels up from the bottom falls in the last row, index 2, only because the list is
  // exactly as tall as its three strings.
  Tap(list, 10, listRect.bottom - 3);
  EXPECT_FALSE(Open());
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(), u"Two");
  // The selection is reported before the list closes.
  EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_SELCHANGE, CBN_CLOSEUP}));

  TapArrow();
  list = ListWindow();
  ASSERT_TRUE(Open());
  // Three pixels down from the top is the first row, "One", index 0.
  Tap(list, 10, 3);
  EXPECT_EQ(Text(), u"One");

  TapArrow();
  ASSERT_TRUE(Open());
  // Drops the codes of the opening, so the check below sees just the closing: CBN_CLOSEUP without
  // CBN_SELCHANGE, as the choice stays at index 0.
  notices_.clear();
  Tap(parent_, 200, 300);  // far from the list
  EXPECT_FALSE(Open());
  EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Codes(), std::vector<WORD>{CBN_CLOSEUP});
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace tw_test
