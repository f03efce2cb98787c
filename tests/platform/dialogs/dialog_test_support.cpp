/*
 * Runs dialog tests against one shared message log and one replaceable script. Dialogs made
 * through Create report to RecordingDialogProc, which logs each message and then lets the script
 * answer, while recorder controls log theirs and fall through to default handling. Both write to
 * the same Journal, so a test can check the order of messages across windows. The log and script
 * outlive a single test, so SetUp and TearDown both reset them.
 */
#include "dialog_test_support.h"

#include <cmath>

#include "host/windows.h"

namespace tw_test {
namespace {

Script& CurrentScript() {
  static Script script;
  return script;
}

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{hwnd, message, wParam, lParam});
  return DefWindowProc(hwnd, message, wParam, lParam);
}

const WCHAR* kFrameClass = u"TwDialogTestFrame";

void RegisterClasses() {
  // The static initializer registers the classes once per process, since registering the same name
  // again would fail. Later calls only check the stored result.
  static const bool registered = [] {
    WNDCLASS recorder{};
    recorder.lpfnWndProc = RecorderProc;
    recorder.lpszClassName = RecorderClass();
    WNDCLASS frame{};
    frame.lpfnWndProc = DefWindowProc;
    // Grey, so that a white dialog shows against it.
    frame.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    frame.lpszClassName = kFrameClass;
    return RegisterClass(&recorder) != 0 && RegisterClass(&frame) != 0;
  }();
  ASSERT_TRUE(registered);
}

}  // namespace

std::vector<Seen>& Journal() {
  static std::vector<Seen> journal;
  return journal;
}

std::vector<Seen> JournalOf(UINT message) {
  std::vector<Seen> out;
  for (const Seen& s : Journal()) {
    if (s.message == message) out.push_back(s);
  }
  return out;
}

void SetScript(Script script) { CurrentScript() = std::move(script); }

INT_PTR RecordingDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  Journal().push_back(Seen{hDlg, message, wParam, lParam});
  if (CurrentScript()) {
    // An empty optional falls through to FALSE, while an optional holding 0 is an answer in its
    // own right.
    if (auto answer = CurrentScript()(hDlg, message, wParam, lParam)) return *answer;
  }
  return FALSE;
}

// Dividing by 4.0 keeps the fraction for rounding: 7 units at a base width of 6 are 10.5, so 11,
// where integer division would give 10.
int Units::X(int units) const { return static_cast<int>(std::lround(units * x / 4.0)); }
int Units::Y(int units) const { return static_cast<int>(std::lround(units * y / 8.0)); }

Units TemplateFontUnits() {
  LOGFONT lf{};
  lf.lfHeight = -12;  // 9 points at 96 dots per inch
  const std::u16string face = u"Tahoma";
  // The terminator isn't copied. The zeroed LOGFONT supplies it.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirect(&lf);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // A font can't be deleted properly while a device context has it selected, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  return Units{tm.tmAveCharWidth, tm.tmHeight};
}

void DialogTest::SetUp() {
  RegisterClasses();
  Journal().clear();
  SetScript(nullptr);
  frame_ = CreateWindowEx(0, kFrameClass, u"Frame", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_NE(frame_, nullptr);
  Pump();
}

void DialogTest::TearDown() {
  // Must come before DestroyWindow, which still sends messages to the dialogs: the script may
  // refer to locals of the finished test.
  SetScript(nullptr);
  DestroyWindow(frame_);
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  ReleaseCapture();
  Journal().clear();
}

HWND DialogTest::Create(TemplateBuilder& t, LPARAM param) {
  HWND hDlg = CreateDialogIndirectParam(nullptr, t.Build(), frame_, RecordingDialogProc, param);
  if (hDlg != nullptr) dialogs_.push_back(hDlg);
  return hDlg;
}

void DialogTest::Pump() {
  MSG m;
  // The limit ends the loop even if handling a message keeps posting new ones.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void DialogTest::PumpDialog(HWND hDlg) {
  MSG m;
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // TRUE means the message has been dealt with. Dispatching it again would deliver it twice.
    if (IsDialogMessage(hDlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

RECT DialogTest::PlaceOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(GetParent(hwnd), &corner);
  return RECT{corner.x, corner.y, r.right - r.left, r.bottom - r.top};
}

std::uint32_t DialogTest::ScreenPixel(int x, int y) {
  return platform::windows::SnapshotScreen().At(x, y) & 0xFFFFFF;
}

std::vector<HWND> DialogTest::Children(HWND hwnd) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    out.push_back(c);
  return out;
}

}  // namespace tw_test
