// "msctls_progress32": a bar filled in proportion to its position within its range
// (0 to 100 unless told otherwise); every position it is given is clamped to the range.
#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "platform/controls.h"

namespace platform::controls {
namespace {

class ProgressModel {
 public:
  int Low() const { return low; }
  int High() const { return high; }
  int Position() const { return position; }

  // Each returns the previous position.
  int SetPosition(int value) {
    const int previous = position;
    position = Clamp(value);
    return previous;
  }
  int Step(int by) { return SetPosition(position + by); }
  // One step; past the high end it starts over from the low end.
  int StepIt() {
    int next = position + step;
    if (step > 0 && next > high) next = low + (next - high);
    if (step < 0 && next < low) next = high - (low - next);
    return SetPosition(next);
  }
  int SetStep(int amount) {
    const int previous = step;
    step = amount;
    return previous;
  }
  void SetRange(int lowest, int highest) {
    low = lowest;
    high = highest;
    position = Clamp(position);
  }
  // How much of `length` pixels the bar fills.
  int Filled(int length) const {
    if (high <= low || length <= 0) return 0;
    return static_cast<int>(static_cast<long long>(position - low) * length / (high - low));
  }

 private:
  int Clamp(int v) const { return v < low ? low : v > high ? high : v; }

  int low = 0;
  int high = 100;
  int position = 0;
  int step = 10;
};

StateTable<ProgressModel>& States() {
  static StateTable<ProgressModel> table;
  return table;
}

LRESULT PackedRange(const ProgressModel& m) {
  return static_cast<LRESULT>(
      static_cast<DWORD>(MAKELONG(static_cast<WORD>(m.Low()), static_cast<WORD>(m.High()))));
}

void Paint(HWND hwnd, const ProgressModel& m) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const RECT client = ClientRectOf(hwnd);
  Fill(hdc, client, look::kBackground);
  RECT inner = client;
  if ((style & WS_BORDER) != 0) {
    Frame(hdc, client, look::kBorder);
    inner = Inset(client, 2);  // a white gap between the border and the bar
  }
  RECT bar = inner;
  if ((style & PBS_VERTICAL) != 0) {
    bar.top = inner.bottom - m.Filled(inner.bottom - inner.top);
  } else {
    bar.right = inner.left + m.Filled(inner.right - inner.left);
  }
  if (bar.right > bar.left && bar.bottom > bar.top) Fill(hdc, bar, look::kHighlight);
  EndPaint(hwnd, &ps);
}

// Redraws only when the position really moved.
LRESULT Moved(HWND hwnd, const ProgressModel& m, int previous) {
  if (m.Position() != previous) InvalidateRect(hwnd, nullptr, FALSE);
  return previous;
}

}  // namespace

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
      return 1;
    case WM_GETDLGCODE:
      return DLGC_STATIC;  // it only shows a value: the dialog's arrow keys pass it by
    case PBM_SETRANGE: {
      const LRESULT previous = PackedRange(*m);
      m->SetRange(LOWORD(static_cast<std::uintptr_t>(lParam)),
                  HIWORD(static_cast<std::uintptr_t>(lParam)));
      InvalidateRect(hwnd, nullptr, FALSE);
      return previous;
    }
    case PBM_SETRANGE32: {
      const LRESULT previous = PackedRange(*m);
      m->SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return previous;
    }
    case PBM_GETRANGE: {
      if (lParam != 0) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{m->Low(), m->High()};
      return wParam != 0 ? m->Low() : m->High();
    }
    case PBM_SETPOS:
      return Moved(hwnd, *m, m->SetPosition(static_cast<int>(wParam)));
    case PBM_DELTAPOS:
      return Moved(hwnd, *m, m->Step(static_cast<int>(wParam)));
    case PBM_SETSTEP:
      return m->SetStep(static_cast<int>(wParam));
    case PBM_STEPIT:
      return Moved(hwnd, *m, m->StepIt());
    case PBM_GETPOS:
      return m->Position();
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
