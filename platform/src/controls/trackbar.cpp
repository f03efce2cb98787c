// "msctls_trackbar32": a horizontal slider. The position stays within the range (0 to 100
// unless told otherwise) whatever it is given, also when the range changes; the stylus and
// the arrow, page, Home and End keys move the thumb and tell the parent with WM_HSCROLL.
#include <algorithm>
#include <utility>

#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "platform/controls.h"
#include "trackbar_geometry.h"

namespace platform::controls {
namespace {

// Runs a slider whose model keeps the range, position and drag state of one window. Stylus, key
// and TBM_ messages change the model through its setters, which clamp, and the window is then
// invalidated and repainted from the model. TrackbarGeometry is built afresh from the client area
// and style whenever pixels are needed, so no layout is stored. User input is reported to the
// parent through Scroll, after the model has the new position; changes made by TBM_ messages are
// not reported.
class TrackbarModel {
 public:
  int Low() const { return low; }
  int High() const { return high; }
  int Position() const { return position; }
  int TicFrequency() const { return ticFrequency; }
  int LineSize() const { return lineSize; }
  // Unless set, a page is a fifth of the range.
  int PageSize() const { return pageSize > 0 ? pageSize : std::max(1, (high - low) / 5); }

  // True when the position changed.
  bool SetPosition(int value) {
    const int clamped = Clamp(value);
    if (clamped == position) return false;
    position = clamped;
    return true;
  }
  // A high end below the low end is raised to it, so low <= high holds after each call. With 0 to
  // 100 and position 40, a new minimum of 150 makes the range 150 to 150 and the position 150.
  void SetRange(int lowest, int highest) {
    low = lowest;
    high = std::max(lowest, highest);
    position = Clamp(position);
  }
  // At least 1, since the tick loop in Paint advances by this value and would not end with 0.
  void SetTicFrequency(int frequency) { ticFrequency = std::max(1, frequency); }
  // Returns the page size in effect before, which may be the computed fifth. A size of 0 or less
  // brings the computed one back.
  int SetPageSize(int size) {
    const int previous = PageSize();
    pageSize = size;
    return previous;
  }
  int SetLineSize(int size) { return std::exchange(lineSize, size); }

  bool dragging = false;
  int grabOffset = 0;  // from the thumb centre to where the stylus holds it
  bool focused = false;

 private:
  // std::clamp requires low <= high, which SetRange guarantees.
  int Clamp(int v) const { return std::clamp(v, low, high); }

  int low = 0;
  int high = 100;
  int position = 0;
  int ticFrequency = 1;
  int lineSize = 1;
  int pageSize = 0;  // 0: a fifth of the range
};

StateTable<TrackbarModel>& States() {
  static StateTable<TrackbarModel> table;
  return table;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
TrackbarGeometry GeometryOf(HWND hwnd) { return TrackbarGeometry(ClientRectOf(hwnd), Style(hwnd)); }

// WM_HSCROLL (WM_VSCROLL for a vertical style, which is drawn horizontally all the same).
void Scroll(HWND hwnd, WORD code, int position) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  const bool thumb = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
  const UINT message = (Style(hwnd) & TBS_VERT) != 0 ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(parent, message, MAKEWPARAM(code, thumb ? static_cast<WORD>(position) : 0),
              reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, const TrackbarModel& m) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const RECT client = ClientRectOf(hwnd);
  const DWORD style = Style(hwnd);
  FillRect(hdc, &client, ParentBrush(hwnd, hdc));
  const TrackbarGeometry g(client, style);

  const RECT channel = g.Channel();
  Fill(hdc, channel, look::kBackground);
  Frame(hdc, channel, look::kChannel);

  // Every tic-frequency step with automatic ticks; the two ends always.
  SolidBrush tickBrush(look::kBorder);
  auto tick = [&](int value) {
    const int x = g.XOf(value, m.Low(), m.High());
    // Each side is drawn only if the geometry has ticks there; with neither, the calls draw
    // nothing.
    for (bool above : {true, false}) {
      if (above ? !g.TicksAbove() : !g.TicksBelow()) continue;
      const RECT r = g.Tick(x, above);
      FillRect(hdc, &r, tickBrush.get());
    }
  };
  if ((style & TBS_AUTOTICKS) != 0) {
    // The counter is wider than int so that adding the step near the top of the int range cannot
    // overflow. For 0 to 100 by 30 it marks 0, 30, 60 and 90, and the high end is added below.
    for (long long v = m.Low(); v < m.High(); v += m.TicFrequency()) tick(static_cast<int>(v));
  }
  tick(m.Low());
  tick(m.High());

  const RECT thumb = g.Thumb(g.XOf(m.Position(), m.Low(), m.High()));
  Fill(hdc, thumb, m.dragging ? look::kChannel : look::kFace);
  Frame(hdc, thumb, look::kBorder);
  if (m.focused) Frame(hdc, client, look::kFocusMark);
  EndPaint(hwnd, &ps);
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void StylusDown(HWND hwnd, POINT at) {
  // SetFocus sends messages at once, and their handlers may run arbitrary code, so the model is
  // looked up only after it and SetCapture.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  SetCapture(hwnd);
  auto m = States().Find(hwnd);
  if (!m) return;
  const TrackbarGeometry g = GeometryOf(hwnd);
  const int centre = g.XOf(m->Position(), m->Low(), m->High());
  m->dragging = true;
  Redraw(hwnd);
  if (Contains(g.Thumb(centre), at)) {
    // Keeping the distance from the centre stops the thumb jumping when it is caught off centre:
    // with the centre at 50 and the stylus at 53 the offset is 3, and a move to 63 puts the centre
    // at 60.
    m->grabOffset = at.x - centre;
    return;
  }
  // Anywhere else the thumb jumps under the stylus and is held by its centre.
  m->grabOffset = 0;
  if (m->SetPosition(g.PositionAt(at.x, m->Low(), m->High()))) {
    Scroll(hwnd, TB_THUMBTRACK, m->Position());
  }
}

void StylusMove(HWND hwnd, POINT at) {
  auto m = States().Find(hwnd);
  if (!m || !m->dragging) return;
  const TrackbarGeometry g = GeometryOf(hwnd);
  // Small moves that map to the same position neither repaint nor notify the parent.
  if (m->SetPosition(g.PositionAt(at.x - m->grabOffset, m->Low(), m->High()))) {
    Redraw(hwnd);
    Scroll(hwnd, TB_THUMBTRACK, m->Position());
  }
}

void StylusUp(HWND hwnd) {
  auto m = States().Find(hwnd);
  if (!m || !m->dragging) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED: CaptureLost then sees no drag
  // and leaves the ending to this function.
  m->dragging = false;
  Redraw(hwnd);
  ReleaseCapture();
  // The final position comes first, then the end of the action; a parent may rely on TB_ENDTRACK
  // being last.
  Scroll(hwnd, TB_THUMBPOSITION, m->Position());
  Scroll(hwnd, TB_ENDTRACK, m->Position());
}

// Ends a drag when another window takes the capture. The position reached so far stays, and no
// closing scroll codes are sent.
void CaptureLost(HWND hwnd, HWND newCapture) {
  auto m = States().Find(hwnd);
  if (!m || !m->dragging || newCapture == hwnd) return;
  m->dragging = false;
  Redraw(hwnd);
}

// Keys: the scroll code each one sends and where it takes the thumb. False for other keys.
bool KeyMove(const TrackbarModel& m, WPARAM key, WORD* code, int* target) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      *code = TB_LINEUP;
      *target = m.Position() - m.LineSize();
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      *code = TB_LINEDOWN;
      *target = m.Position() + m.LineSize();
      return true;
    case VK_PRIOR:
      *code = TB_PAGEUP;
      *target = m.Position() - m.PageSize();
      return true;
    case VK_NEXT:
      *code = TB_PAGEDOWN;
      *target = m.Position() + m.PageSize();
      return true;
    case VK_HOME:
      *code = TB_TOP;
      *target = m.Low();
      return true;
    case VK_END:
      *code = TB_BOTTOM;
      *target = m.High();
      return true;
    default:
      return false;
  }
}

LRESULT KeyDown(HWND hwnd, TrackbarModel& m, WPARAM key, LPARAM lParam) {
  WORD code = 0;
  int target = 0;
  if (!KeyMove(m, key, &code, &target)) return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
  if (m.SetPosition(target)) Redraw(hwnd);
  // Sent even if the position did not change, so a parent also hears of an arrow key pressed at
  // the end of the range.
  Scroll(hwnd, code, m.Position());
  return 0;
}

LRESULT KeyUp(HWND hwnd, TrackbarModel& m, WPARAM key, LPARAM lParam) {
  WORD code = 0;
  int target = 0;
  // KeyMove serves here only to recognise the key; its target is unused, as the thumb moved on key
  // down.
  if (!KeyMove(m, key, &code, &target)) return DefWindowProc(hwnd, WM_KEYUP, key, lParam);
  Scroll(hwnd, TB_ENDTRACK, m.Position());
  return 0;
}

void Changed(HWND hwnd, WPARAM redraw) {
  if (redraw != 0) Redraw(hwnd);
}

// Both halves are read as unsigned, so TBM_SETRANGE gives ends from 0 to 65535. Negative or larger
// ends go through TBM_SETRANGEMIN and TBM_SETRANGEMAX, which take the whole value.
int Low16(LPARAM v) { return LOWORD(static_cast<std::uintptr_t>(v)); }
int High16(LPARAM v) { return HIWORD(static_cast<std::uintptr_t>(v)); }

}  // namespace

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    States().Create(hwnd);
    return 0;
  }
  auto m = States().Find(hwnd);
  if (!m) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      States().Take(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *m);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus between controls.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      m->focused = message == WM_SETFOCUS;
      Redraw(hwnd);
      return 0;
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click and must start a drag like the first.
    case WM_LBUTTONDBLCLK:
      StylusDown(hwnd, PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      StylusUp(hwnd);
      return 0;
    case WM_CAPTURECHANGED:
      CaptureLost(hwnd, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_KEYDOWN:
      return KeyDown(hwnd, *m, wParam, lParam);
    case WM_KEYUP:
      return KeyUp(hwnd, *m, wParam, lParam);
    case TBM_GETPOS:
      return m->Position();
    case TBM_GETRANGEMIN:
      return m->Low();
    case TBM_GETRANGEMAX:
      return m->High();
    case TBM_SETPOS:
      m->SetPosition(static_cast<int>(lParam));
      // For these setters wParam is the redraw flag; with 0 the model changes but the screen waits
      // for the next paint.
      Changed(hwnd, wParam);
      return 0;
    case TBM_SETRANGE:
      m->SetRange(Low16(lParam), High16(lParam));
      Changed(hwnd, wParam);
      return 0;
    case TBM_SETRANGEMIN:
      m->SetRange(static_cast<int>(lParam), m->High());
      Changed(hwnd, wParam);
      return 0;
    case TBM_SETRANGEMAX:
      m->SetRange(m->Low(), static_cast<int>(lParam));
      Changed(hwnd, wParam);
      return 0;
    case TBM_SETTICFREQ:
      m->SetTicFrequency(static_cast<int>(wParam));
      Redraw(hwnd);
      return 0;
    case TBM_SETPAGESIZE:
      return m->SetPageSize(static_cast<int>(lParam));
    case TBM_GETPAGESIZE:
      return m->PageSize();
    case TBM_SETLINESIZE:
      return m->SetLineSize(static_cast<int>(lParam));
    case TBM_GETLINESIZE:
      return m->LineSize();
    case TBM_GETTHUMBRECT:
      if (lParam != 0) {
        const TrackbarGeometry g = GeometryOf(hwnd);
        *reinterpret_cast<RECT*>(lParam) = g.Thumb(g.XOf(m->Position(), m->Low(), m->High()));
      }
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam != 0) *reinterpret_cast<RECT*>(lParam) = GeometryOf(hwnd).Channel();
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
