// The control classes are there without any registration call, report their real
// procedures, answer to the template atoms, and keep working behind a subclass.
#include "control_test_support.h"

namespace tw_test {
namespace {

using Classes = ControlTest;

const WCHAR* const kAllClasses[] = {WC_STATIC, WC_BUTTON, WC_COMBOBOX, PROGRESS_CLASS,
                                    TRACKBAR_CLASS};

TEST_F(Classes, AreSystemClassesWithTheirRealProcedures) {
  for (const WCHAR* name : kAllClasses) {
    // Tags a failure with the length of the class name, so the failing class is told by a number.
    SCOPED_TRACE(std::u16string(name).size());
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, name, &wc));
    ASSERT_NE(wc.lpfnWndProc, nullptr);
    // Any instance finds them.
    WNDCLASS other{};
    EXPECT_TRUE(GetClassInfo(reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5000}), name, &other));
    HWND control = Make(name, u"", 0, 0, 0, 40, 20);
    ASSERT_NE(control, nullptr);
    // The window must start with the procedure its class reports, since a subclass saves and calls
    // that one.
    EXPECT_EQ(GetWindowLong(control, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(wc.lpfnWndProc));
  }
}

TEST_F(Classes, TemplateAtomsNameTheSameClasses) {
  // MAKEINTATOM carries the number in the pointer itself, so the class argument is an atom here
  // and not the address of a string.
  const struct {
    ATOM atom;
    const WCHAR* name;
  } cases[] = {{0x80, WC_BUTTON}, {0x82, WC_STATIC}, {0x85, WC_COMBOBOX}};
  for (const auto& c : cases) {
    WNDCLASS byName{};
    ASSERT_TRUE(GetClassInfo(nullptr, c.name, &byName));
    // Created without WS_VISIBLE because only its procedure is compared. TearDown destroys it
    // along with parent_.
    HWND control = CreateWindowEx(0, MAKEINTATOM(c.atom), u"", WS_CHILD, 0, 0, 10, 10, parent_,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(control, nullptr) << c.atom;
    EXPECT_EQ(GetWindowLong(control, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(byName.lpfnWndProc));
  }
}

// A subclass that counts WM_SETTEXT and hands everything to the replaced procedure.
WNDPROC replaced = nullptr;
int textMessages = 0;
// Counts before forwarding. The saved procedure must be in place before the first message arrives,
// as everything, WM_SETTEXT included, goes on through it.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) ++textMessages;
  return CallWindowProc(replaced, hwnd, message, wParam, lParam);
}

TEST_F(Classes, SubclassedStaticStillKeepsAndPaintsItsText) {
  HWND label = Make(WC_STATIC, u"", SS_LEFT, 10, 10, 100, 20);
  Pump();
  replaced = reinterpret_cast<WNDPROC>(
      SetWindowLong(label, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  ASSERT_NE(replaced, nullptr);
  // The counter is a global, so it is zeroed here to count just the SetWindowText call below.
  textMessages = 0;
  const int inkBefore = CountInk(label);
  ASSERT_TRUE(SetWindowText(label, u"Welcome"));
  Pump();
  EXPECT_EQ(textMessages, 1);
  WCHAR buffer[32] = {};
  // The returned length leaves out the terminating zero: 7 for "Welcome".
  EXPECT_EQ(GetWindowText(label, buffer, 32), 7);
  EXPECT_EQ(std::u16string(buffer), u"Welcome");
  EXPECT_EQ(inkBefore, 0);
  EXPECT_GT(CountInk(label), 0);
  // Puts the class's own procedure back, so the messages of the label's destruction in TearDown
  // bypass CountingProc.
  SetWindowLong(label, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(replaced));
}

}  // namespace
}  // namespace tw_test
