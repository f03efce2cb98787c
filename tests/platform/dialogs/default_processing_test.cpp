// Default dialog processing: the background brush is the dialog procedure's answer to
// WM_CTLCOLORDLG (white without one), statics are drawn on its WM_CTLCOLORSTATIC answer,
// WM_CLOSE becomes Cancel.
#include "dialog_test_support.h"

namespace tw_test {
namespace {

using DefaultProcessing = DialogTest;

constexpr std::uint32_t kWhite = 0xFFFFFF;

class Painted : public DialogTest {
 protected:
  // A dialog over the top-left of the grey frame with one label; shown and painted.
  HWND Show(Script script) {
    SetScript(std::move(script));
    TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 80, 60);
    t.Control(0x82, u"", 1003, 0x50020000, 40, 40, 30, 10);
    HWND hDlg = Create(t);
    if (hDlg == nullptr) return nullptr;
    ShowWindow(hDlg, SW_SHOW);
    Pump();
    return hDlg;
  }
  static std::uint32_t DialogPixel(HWND hDlg, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hDlg, &p);
    return ScreenPixel(p.x, p.y);
  }
  static std::uint32_t LabelPixel(HWND hDlg) {
    HWND label = GetDlgItem(hDlg, 1003);
    POINT p{2, 2};
    ClientToScreen(label, &p);
    return ScreenPixel(p.x, p.y);
  }
};

TEST_F(Painted, BackgroundIsTheBrushAnsweredForCtlColorDlg) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HWND hDlg = Show([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
    if (m == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(red);
    if (m == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(blue);
    return std::nullopt;
  });
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(DialogPixel(hDlg, 2, 2), 0xFF0000u);
  EXPECT_EQ(LabelPixel(hDlg), 0x0000FFu);
  // The frame beyond the dialog keeps its own grey.
  RECT r{};
  GetWindowRect(hDlg, &r);
  EXPECT_NE(ScreenPixel(r.right + 2, 2), 0xFF0000u);
  EXPECT_FALSE(JournalOf(WM_CTLCOLORDLG).empty());
  SetScript(nullptr);
  DestroyWindow(hDlg);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST_F(Painted, WithoutAnAnswerDialogsAndStaticsAreWhite) {
  HWND hDlg = Show(nullptr);
  ASSERT_NE(hDlg, nullptr);
  EXPECT_EQ(DialogPixel(hDlg, 2, 2), kWhite);
  EXPECT_EQ(LabelPixel(hDlg), kWhite);
  RECT r{};
  GetWindowRect(hDlg, &r);
  EXPECT_NE(ScreenPixel(r.right + 2, 2), kWhite);  // the grey frame: the dialog did paint
  // The default colour answer is the white brush.
  HDC dc = GetDC(hDlg);
  EXPECT_EQ(SendMessage(hDlg, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
            reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(hDlg, dc);
}

TEST_F(DefaultProcessing, CloseBecomesCancel) {
  TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 80, 60);
  HWND hDlg = Create(t);
  ASSERT_NE(hDlg, nullptr);
  Journal().clear();
  SendMessage(hDlg, WM_CLOSE, 0, 0);
  const auto commands = JournalOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0].wParam), IDCANCEL);
  EXPECT_TRUE(IsWindow(hDlg));  // the program decides what Cancel does
}

TEST_F(DefaultProcessing, DefaultIdIsOkUnlessTheTemplateHasADefaultButton) {
  TemplateBuilder plain(WS_CHILD | DS_SETFONT, 0, 0, 80, 60);
  HWND a = Create(plain);
  EXPECT_EQ(SendMessage(a, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  TemplateBuilder withDefault(WS_CHILD | DS_SETFONT, 0, 0, 80, 60);
  withDefault.Control(0x80, u"Go", 42, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 5, 20, 14);
  HWND b = Create(withDefault);
  EXPECT_EQ(SendMessage(b, DM_GETDEFID, 0, 0), MAKELONG(42, DC_HASDEFID));
}

}  // namespace
}  // namespace tw_test
