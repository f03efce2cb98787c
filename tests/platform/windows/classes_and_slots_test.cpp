// Window classes, window slots, replacing procedures and the text calls.
#include "window_test_support.h"

#include "host/windows.h"

namespace tw_test {
namespace {

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HINSTANCE Instance(std::uintptr_t v) { return reinterpret_cast<HINSTANCE>(v); }

TEST(WindowClasses, RegisterFindAndUnregisterPerInstance) {
  WNDCLASS wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = Instance(0x5000);
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpszClassName = u"TwClassA";
  const ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);

  // Names ignore case; a second registration for the same instance fails, another
  // instance may have its own.
  wc.lpszClassName = u"twclassa";
  EXPECT_EQ(RegisterClass(&wc), 0);
  wc.hInstance = Instance(0x6000);
  const ATOM other = RegisterClass(&wc);
  EXPECT_NE(other, 0);
  EXPECT_NE(other, atom);

  WNDCLASS found{};
  ASSERT_TRUE(GetClassInfo(Instance(0x5000), u"TWCLASSA", &found));
  EXPECT_EQ(found.lpfnWndProc, &PlainProc);
  EXPECT_EQ(found.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_FALSE(GetClassInfo(Instance(0x7000), u"TwClassA", &found));

  // A class with a live window stays registered.
  HWND w = CreateWindowEx(0, u"TwClassA", u"", 0, 0, 0, 1, 1, nullptr, nullptr, Instance(0x5000),
                          nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClass(MAKEINTATOM(atom), Instance(0x5000)));
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(MAKEINTATOM(atom), Instance(0x5000)));
  EXPECT_FALSE(GetClassInfo(Instance(0x5000), u"TwClassA", &found));
  EXPECT_TRUE(GetClassInfo(Instance(0x6000), u"TwClassA", &found));
  EXPECT_TRUE(UnregisterClass(u"TwClassA", Instance(0x6000)));
  EXPECT_FALSE(UnregisterClass(u"TwClassA", Instance(0x6000)));
}

TEST(WindowClasses, SystemClassesServeEveryInstanceAndKeepTheirOrdinal) {
  static const bool registered =  // once per process: system classes stay
      platform::windows::RegisterSystemClass(u"STATIC", PlainProc, 0, 0);
  ASSERT_TRUE(registered);
  EXPECT_FALSE(platform::windows::RegisterSystemClass(u"static", PlainProc, 0, 0));
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(Instance(0x1234), u"Static", &wc));
  ASSERT_NE(wc.lpfnWndProc, nullptr);
  // The procedure handed out can be called and answers.
  EXPECT_EQ(wc.lpfnWndProc(nullptr, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(UnregisterClass(u"STATIC", Instance(0x1234)));

  HWND byOrdinal = CreateWindowEx(0, MAKEINTATOM(0x82), u"Text", 0, 0, 0, 5, 5, nullptr, nullptr,
                                  Instance(0x1234), nullptr);
  ASSERT_NE(byOrdinal, nullptr);
  EXPECT_EQ(GetWindowLong(byOrdinal, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&PlainProc));
  DestroyWindow(byOrdinal);
}

TEST(WindowClasses, TheArrowCursorIsTheOnlyCursor) {
  EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(32513)), nullptr);
}

TEST(WindowClasses, NarrowForms) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = Instance(0x5100);
  wc.lpszClassName = "TwNarrow";
  ASSERT_NE(RegisterClass(&wc), 0);
  WNDCLASSA back{};
  ASSERT_TRUE(GetClassInfo(Instance(0x5100), "twnarrow", &back));
  EXPECT_STREQ(back.lpszClassName, "TwNarrow");
  HWND w = CreateWindowEx(0, "TwNarrow", "Caf\xC3\xA9", 0, 0, 0, 5, 5, nullptr, nullptr,
                          Instance(0x5100), nullptr);
  ASSERT_NE(w, nullptr);
  WCHAR wide[8];
  EXPECT_EQ(GetWindowText(w, wide, 8), 4);
  EXPECT_EQ(std::u16string(wide), u"Caf\u00E9");
  char narrow[3];
  EXPECT_EQ(GetWindowText(w, narrow, 3), 2);  // at most n - 1 characters
  EXPECT_STREQ(narrow, "Ca");
  EXPECT_EQ(FindWindow("TWNARROW", "Caf\xC3\xA9"), w);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("TwNarrow", Instance(0x5100)));
}

using Slots = WindowTest;

TEST_F(Slots, EverySlotStartsAtZeroAndReturnsThePreviousValue) {
  HWND w = Make(0, 0, 0, 10, 10);  // no creation parameter: user data stays 0
  EXPECT_EQ(GetWindowLong(w, GWL_USERDATA), 0);
  for (int index : {DWL_MSGRESULT, DWL_DLGPROC, DWL_USER}) EXPECT_EQ(GetWindowLong(w, index), 0);

  // Pointer-sized, and 0, 4 and 8 are three separate slots.
  const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCDEF0ull);
  EXPECT_EQ(SetWindowLong(w, DWL_MSGRESULT, big), 0);
  EXPECT_EQ(SetWindowLong(w, DWL_DLGPROC, big + 1), 0);
  EXPECT_EQ(SetWindowLong(w, DWL_USER, big + 2), 0);
  EXPECT_EQ(GetWindowLong(w, DWL_MSGRESULT), big);
  EXPECT_EQ(GetWindowLong(w, DWL_DLGPROC), big + 1);
  EXPECT_EQ(SetWindowLong(w, DWL_USER, 5), big + 2);
  EXPECT_EQ(SetWindowLong(w, GWL_USERDATA, big), 0);
  EXPECT_EQ(SetWindowLong(w, GWL_USERDATA, 0), big);  // the test procedure reads it
  // Beyond the class's extra bytes there is no slot.
  EXPECT_EQ(SetWindowLong(w, 12, 9), 0);
  EXPECT_EQ(GetWindowLong(w, 12), 0);

  // Style is writable (a button becomes owner-drawn after creation).
  const LONG_PTR style = GetWindowLong(w, GWL_STYLE);
  EXPECT_EQ(SetWindowLong(w, GWL_STYLE, style | 0xB), style);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE), style | 0xB);
}

// A replacement procedure that records and hands everything to the one it replaced.
WNDPROC replaced = nullptr;
std::vector<UINT> subclassSeen;
LRESULT SubclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  subclassSeen.push_back(m);
  return CallWindowProc(replaced, h, m, w, l);
}

TEST_F(Slots, ReplacedProcedureIsCallableAndTextGoesThroughTheCurrentProcedure) {
  HWND parent = Top();
  HWND w = Child(parent, 1003, 0, 0, 10, 10);
  subclassSeen.clear();
  replaced = reinterpret_cast<WNDPROC>(
      SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
  ASSERT_EQ(replaced, &TestWindowProc);

  Log().Clear();
  EXPECT_TRUE(SetDlgItemText(parent, 1003, u"Welcome"));
  WCHAR buffer[5];
  EXPECT_EQ(GetDlgItemText(parent, 1003, buffer, 5), 4u);
  EXPECT_EQ(std::u16string(buffer), u"Welc");
  EXPECT_EQ(GetWindowTextLength(w), 7);
  EXPECT_EQ(subclassSeen, (std::vector<UINT>{WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}));
  // ... and the replaced procedure saw each of them once, through CallWindowProc.
  EXPECT_EQ(Log().Only({WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}).size(), 3u);

  // CallWindowProc calls exactly the procedure given, not the window's current one.
  subclassSeen.clear();
  Log().Clear();
  CallWindowProc(replaced, w, WM_APP, 0, 0);
  EXPECT_TRUE(subclassSeen.empty());
  EXPECT_EQ(Log().Count(w, WM_APP), 1);

  // Putting the old one back returns the replacement; a null procedure is refused.
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replaced)),
            reinterpret_cast<LONG_PTR>(&SubclassProc));
  EXPECT_EQ(SetWindowLong(w, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&TestWindowProc));
}

TEST_F(Slots, DefWindowProcAsClassProcedureIsHandedOutCallable) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = TestInstance();
  wc.lpszClassName = u"TwDefaultOnly";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindowEx(0, u"TwDefaultOnly", u"abc", 0, 0, 0, 5, 5, nullptr, nullptr,
                          TestInstance(), nullptr);
  made_.push_back(w);
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLong(w, GWL_WNDPROC));
  ASSERT_EQ(proc, &DefWindowProc);
  WCHAR text[4];
  EXPECT_EQ(CallWindowProc(proc, w, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_EQ(std::u16string(text), u"abc");
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(u"TwDefaultOnly", TestInstance()));
}

TEST_F(Slots, FindWindowMatchesClassAndTitleOfTopLevelWindows) {
  HWND main = Make(0, 0, 0, 10, 10, nullptr, 0, nullptr, u"Tonewise");
  Make(WS_CHILD, 0, 0, 1, 1, main, 5, nullptr, u"Inner");
  EXPECT_EQ(FindWindow(u"twtestwindow", u"Tonewise"), main);
  EXPECT_EQ(FindWindow(TestClass(), nullptr) != nullptr, true);
  EXPECT_EQ(FindWindow(TestClass(), u"Inner"), nullptr);  // children are not searched
  EXPECT_EQ(FindWindow(u"TwMainWnd", u"Tonewise"), nullptr);
}

}  // namespace
}  // namespace tw_test
