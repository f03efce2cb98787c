// Making dialogs from templates: controls in template order with their ids, styles and
// rectangles converted from dialog units with the template font, the font sent to each,
// the dialog procedure present from the first message, WM_INITDIALOG, a hidden dialog.
#include "dialog_test_support.h"
#include "dialogs_test_ids.h"
#include "platform/resources.h"

namespace tw_test {
namespace {

using Creation = DialogTest;

// What one template item should become. The position and size are in dialog units and must go
// through Units before they are compared with pixels.
struct Expected {
  WORD id;
  DWORD style;
  short x, y, cx, cy;
};

// The tuner screen's header, display, meter, slider and label, with a recorder standing
// in for the display.
TemplateBuilder TunerLikeTemplate() {
  // Keep these items in step with kTunerLike: the test compares the n-th child window with the
  // n-th row. 0x80 and 0x82 are the predefined template classes for buttons and statics.
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 135, 177);
  t.Control(0x82, u"", 1003, 0x50020000, 46, 7, 52, 12)
      .Control(0x80, u"On", 1001, 0x50010000, 7, 7, 18, 14)
      .Control(RecorderClass(), u"Display", 1005, 0x50000000, 7, 56, 121, 44)
      .Control(PROGRESS_CLASS, u"Progress1", 1016, 0x50800000, 36, 111, 92, 8)
      .Control(TRACKBAR_CLASS, u"Slider1", 1017, 0x50010005, 32, 120, 96, 18)
      .Control(0x82, u"Level:", 1018, 0x50020002, 7, 111, 25, 8);
  return t;
}

const Expected kTunerLike[] = {
    {1003, 0x50020000, 46, 7, 52, 12},   {1001, 0x50010000, 7, 7, 18, 14},
    {1005, 0x50000000, 7, 56, 121, 44},  {1016, 0x50800000, 36, 111, 92, 8},
    {1017, 0x50010005, 32, 120, 96, 18}, {1018, 0x50020002, 7, 111, 25, 8},
};

TEST_F(Creation, ControlsInTemplateOrderWithPixelRectsFromTheTemplateFont) {
  TemplateBuilder t = TunerLikeTemplate();
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  const Units u = TemplateFontUnits();
  // Base units of 0 would turn every expected coordinate into 0 and make the comparisons below
  // meaningless.
  ASSERT_GT(u.x, 0);
  ASSERT_GT(u.y, 0);

  const RECT place = PlaceOf(hDlg);
  // PlaceOf returns the width in right and the height in bottom, so these compare sizes, not
  // edges.
  EXPECT_EQ(place.right, u.X(135));
  EXPECT_EQ(place.bottom, u.Y(177));
  EXPECT_EQ(GetParent(hDlg), frame_);

  const std::vector<HWND> controls = Children(hDlg);
  // This has to stop the test on a mismatch, because the loop indexes kTunerLike by the number of
  // children found.
  ASSERT_EQ(controls.size(), std::size(kTunerLike));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Expected& e = kTunerLike[i];
    SCOPED_TRACE(e.id);
    EXPECT_EQ(GetDlgCtrlID(controls[i]), e.id);
    EXPECT_EQ(GetDlgItem(hDlg, e.id), controls[i]);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(controls[i], GWL_STYLE)), e.style);
    const RECT r = PlaceOf(controls[i]);
    EXPECT_EQ(r.left, u.X(e.x));
    EXPECT_EQ(r.top, u.Y(e.y));
    EXPECT_EQ(r.right, u.X(e.cx));
    EXPECT_EQ(r.bottom, u.Y(e.cy));
  }
  // Made hidden: the template has no WS_VISIBLE.
  EXPECT_FALSE(IsWindowVisible(hDlg));
  EXPECT_EQ(GetWindowLong(hDlg, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_NE(GetWindowLong(hDlg, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(Creation, UnnamedControlsGetTheSixteenBitId) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  t.Control(0x82, u"Input:", 0xFFFF, 0x50020000, 7, 22, 20, 8);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  // The id must come back as 65535. Sign-extended from 16 bits it would be -1 and fail.
  EXPECT_EQ(GetDlgCtrlID(GetWindow(hDlg, GW_CHILD)), 0xFFFF);
}

TEST_F(Creation, EveryControlGetsTheTemplateFontBeforeInitDialog) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  // Makes recorders 11, 12 and 13, stacked at y 10, 20 and 30. Being recorders, they log their own
  // WM_SETFONT in the Journal, which the built-in button does not.
  for (WORD id = 1; id <= 3; ++id)
    t.Control(RecorderClass(), u"", 10 + id, WS_VISIBLE, 0, 10 * id, 20, 8);
  t.Control(0x80, u"OK", IDOK, WS_VISIBLE | WS_TABSTOP, 50, 50, 20, 14);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  const auto font = static_cast<WPARAM>(SendMessage(hDlg, WM_GETFONT, 0, 0));
  ASSERT_NE(font, 0u);
  // The font is the template's: 9 points of the named face.
  LOGFONT lf{};
  ASSERT_GT(GetObject(reinterpret_cast<HGDIOBJ>(font), sizeof(lf), &lf), 0);
  // 9 points at 96 dots per inch is 9 * 96 / 72 = 12 pixels. The minus sign asks for character
  // height rather than cell height.
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");

  // Stays 0 until the loop meets WM_INITDIALOG, so a WM_SETFONT found while it is still 0 was sent
  // earlier.
  std::size_t initAt = 0;
  std::vector<HWND> fontTo;
  for (std::size_t i = 0; i < Journal().size(); ++i) {
    const Seen& s = Journal()[i];
    if (s.message == WM_INITDIALOG) initAt = i;
    // The dialog's own WM_SETFONT is left out, so fontTo lists just the controls.
    if (s.message == WM_SETFONT && s.hwnd != hDlg) {
      EXPECT_EQ(s.wParam, font);
      EXPECT_EQ(initAt, 0u) << "after WM_INITDIALOG";
      fontTo.push_back(s.hwnd);
    }
  }
  // Comparing whole vectors checks the order too, and that no recorder got the font twice.
  EXPECT_EQ(fontTo,
            (std::vector<HWND>{GetDlgItem(hDlg, 11), GetDlgItem(hDlg, 12), GetDlgItem(hDlg, 13)}));
  // The built-in button has it too.
  EXPECT_EQ(static_cast<WPARAM>(SendDlgItemMessage(hDlg, IDOK, WM_GETFONT, 0, 0)), font);
}

TEST_F(Creation, ProcedureSeesEveryMessageFromCreateToInitDialog) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  t.Control(0x82, u"Label", 1, 0x50020000, 0, 0, 20, 8)
      .Control(0x80, u"Go", 1001, 0x50010000, 0, 20, 20, 14)
      .Control(0x80, u"Stop", 1002, 0x50010000, 30, 20, 20, 14);
  // Both start at values the checks below reject, so the test fails if the script never sees
  // WM_INITDIALOG.
  LONG_PTR procAtInit = 0;
  LONG_PTR userAtInit = -1;
  // The script holds references to this test's locals. That works because TearDown drops the
  // script before it destroys the frame and the dialog under it.
  SetScript([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    if (m != WM_INITDIALOG) return std::nullopt;
    procAtInit = GetWindowLong(h, DWL_DLGPROC);
    userAtInit = GetWindowLong(h, DWL_USER);
    return TRUE;
  });
  HWND hDlg = Create(t, 0x5EED);
  ASSERT_NE(hDlg, nullptr);
  // This is the live Journal, not a copy. A message sent to the dialog before the checks on back()
  // would be logged and become the last entry.
  const std::vector<Seen>& seen = Journal();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().message, WM_CREATE);
  EXPECT_EQ(seen.front().hwnd, hDlg);
  EXPECT_FALSE(JournalOf(WM_SETFONT).empty());
  EXPECT_EQ(seen.back().message, WM_INITDIALOG);
  EXPECT_EQ(seen.back().lParam, 0x5EED);
  // The first control with a tab stop, not simply the first control.
  EXPECT_EQ(seen.back().wParam, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, 1001)));
  EXPECT_EQ(procAtInit, reinterpret_cast<LONG_PTR>(RecordingDialogProc));
  EXPECT_EQ(userAtInit, 0);
  EXPECT_EQ(GetWindowLong(hDlg, DWL_MSGRESULT), 0);
  // TRUE gave that control the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 1001));
}

TEST_F(Creation, FalseFromInitDialogLeavesTheFocusAlone) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  t.Control(0x80, u"Go", 1001, 0x50010000, 0, 20, 20, 14);
  // With no script set, RecordingDialogProc answers WM_INITDIALOG with FALSE. Focus starts on the
  // frame so that a dialog taking it would be noticed.
  SetFocus(frame_);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(GetFocus(), frame_);
}

// The program's pattern: the creation-time procedure hands over to another one at
// WM_INITDIALOG, which then answers through DWL_MSGRESULT.
INT_PTR Successor(HWND hDlg, UINT message, WPARAM, LPARAM) {
  // The extra bit marks entries logged here, so they can't be mistaken for those of
  // RecordingDialogProc: WM_APP + 1 is 0x8001 and is logged as 0x18001.
  Journal().push_back(Seen{hDlg, message | 0x10000, 0, 0});
  if (message == WM_APP + 1) {
    // For most messages a dialog procedure's return value only says whether it handled the
    // message. The sender gets what is in this slot.
    SetWindowLong(hDlg, DWL_MSGRESULT, 77);
    return TRUE;
  }
  if (message == WM_APP + 2) return 55;  // a plain TRUE-ish answer: the slot, not 55, is the result
  return FALSE;
}

TEST_F(Creation, ProcedureReplacedAtInitDialogTakesOver) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  SetScript([](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    // RecordingDialogProc still finishes this WM_INITDIALOG, answering FALSE. Successor gets the
    // messages that come after it.
    if (m == WM_INITDIALOG) SetWindowLong(h, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(Successor));
    return std::nullopt;
  });
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  Journal().clear();
  EXPECT_EQ(SendMessage(hDlg, WM_APP + 1, 0, 0), 77);
  // The slot still holds 77 from the first message. Without the reset, the second send would give
  // 77 again instead of 0.
  SetWindowLong(hDlg, DWL_MSGRESULT, 0);
  EXPECT_EQ(SendMessage(hDlg, WM_APP + 2, 0, 0), 0);
  ASSERT_EQ(Journal().size(), 2u);
  EXPECT_EQ(Journal()[0].message, (WM_APP + 1) | 0x10000);
}

TEST_F(Creation, ControlsThatCannotBeMadeFailTheDialog) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  // The good control comes first, so there is something to undo when the second fails. No
  // half-made dialog may stay under the frame.
  t.Control(0x80, u"On", 1001, 0x50010000, 7, 7, 18, 14)
      .Control(u"NoSuchClass", u"", 1005, 0x50000000, 7, 56, 121, 44);
  EXPECT_EQ(Create(t), nullptr);
  EXPECT_TRUE(Children(frame_).empty());
  EXPECT_EQ(CreateDialogIndirectParam(nullptr, nullptr, frame_, RecordingDialogProc, 0), nullptr);
  // A missing template, here an ordinal with no resource behind it, gives a null handle just as a
  // null template does.
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(4321), frame_, RecordingDialogProc, 0),
            nullptr);
}

TEST_F(Creation, TemplateFontGoesWithTheDialog) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 100, 100);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessage(hDlg, WM_GETFONT, 0, 0));
  LOGFONT lf{};
  ASSERT_GT(GetObject(font, sizeof(lf), &lf), 0);
  DestroyWindow(hDlg);
  // The dialog owns the font it made from the template. A result of 0 means the handle died with
  // the window, so code that borrows it through WM_GETFONT must not keep it longer.
  EXPECT_EQ(GetObject(font, sizeof(lf), &lf), 0);
}

TEST_F(Creation, FromTheResourceWithPictureStatics) {
  // The display's class, as the program registers it before making its screen.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.lpszClassName = u"TwTunerDisplay";
  // One control of an unregistered class fails the whole dialog, so this has to succeed before the
  // dialog is made.
  const ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  HWND hDlg = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_SCREEN), frame_,
                                RecordingDialogProc, 0);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(Children(hDlg).size(), 4u);
  HWND logo = GetDlgItem(hDlg, IDC_LOGO);
  ASSERT_NE(logo, nullptr);
  const RECT r = PlaceOf(logo);
  const Units u = TemplateFontUnits();
  EXPECT_EQ(r.left, u.X(99));
  EXPECT_EQ(r.top, u.Y(147));
  EXPECT_EQ(r.right, 37);  // the bitmap's size, not the template's
  EXPECT_EQ(r.bottom, 16);
  EXPECT_NE(SendMessage(GetDlgItem(hDlg, IDC_ICON), STM_GETIMAGE, IMAGE_ICON, 0), 0);
  // A class can't be unregistered while one of its windows exists, so the dialog goes now and not
  // in TearDown.
  DestroyWindow(hDlg);
  EXPECT_TRUE(UnregisterClass(MAKEINTATOM(atom), GetModuleHandle(nullptr)));
}

TEST_F(Creation, MapDialogRectConvertsAsTheTemplateWas) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 135, 177);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  const Units u = TemplateFontUnits();
  // Here right and bottom are edges, not sizes, and each edge is converted by itself. With a base
  // width of 6, left 7 gives 10.5, rounded to 11, and right 128 gives 192.
  RECT r{7, 113, 128, 123};
  ASSERT_TRUE(MapDialogRect(hDlg, &r));
  EXPECT_EQ(r.left, u.X(7));
  EXPECT_EQ(r.top, u.Y(113));
  EXPECT_EQ(r.right, u.X(128));
  EXPECT_EQ(r.bottom, u.Y(123));
  RECT other{1, 1, 1, 1};
  // The frame is an ordinary window with no template font to convert by, so the call has to refuse
  // it.
  EXPECT_FALSE(MapDialogRect(frame_, &other));
}

}  // namespace
}  // namespace tw_test
