#include "display/tuner_display.h"

#include <cmath>
#include <cstddef>

#include "display/note_arithmetic.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"

namespace {

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

// Pitch class of a note number, also for the (never shown) notes below zero, so the
// pitch-class tables are never read outside their twelve entries.
std::int32_t PitchClass(std::int32_t note) { return ((note % 12) + 12) % 12; }

std::int32_t RoundToInt(double value) { return static_cast<std::int32_t>(std::floor(value + 0.5)); }

// The artwork's cell size: the bitmap's width split into `cells`, its full height. A
// bitmap that cannot be measured leaves the size as it was.
void ReadCellSize(const MemoryCanvas& canvas, std::int32_t cells, CellSize& size) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!BitmapSize(canvas.Bitmap(), width, height)) return;
  size.width = width / cells;
  size.height = height;
}

}  // namespace

TunerDisplay::TunerDisplay() : WindowClass(u"TwTunerDisplay", DefWindowProc, kClassStyle) {}

LRESULT TunerDisplay::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Any timer of this window ticks the animation; the message then takes its usual way.
  if (message == WM_TIMER) OnTimerTick();
  // The display only shows: the dialog's arrow keys pass it by instead of leaving the focus
  // on a control that takes no keys and shows no focus.
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return BufferedControl::WindowProc(message, wParam, lParam);
}

void TunerDisplay::OnDestroy() {
  animationTimer.Stop();
  BufferedControl::OnDestroy();
}

bool TunerDisplay::Attach(HWND control) {
  needlePosition = 0.0;
  return Subclass(control);
}

void TunerDisplay::OnAttach() {
  indicatorState = 0;
  WindowDC window(handle);
  const HDC reference = window.Handle();

  indicatorImage.LoadFromResource(reference, kIndicatorBitmap);
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (BitmapSize(indicatorImage.Bitmap(), width, height)) indicatorRect = Rect(0, 0, width, height);

  letterStrip.LoadFromResource(reference, kLetterBitmap);
  ReadCellSize(letterStrip, 7, letterSize);
  octaveDigits.LoadFromResource(reference, kOctaveDigitBitmap);
  ReadCellSize(octaveDigits, 10, octaveDigitSize);
  // Ten digits wide by its cell width, though it holds an eleventh cell: the point.
  smallDigits.LoadFromResource(reference, kSmallDigitBitmap);
  ReadCellSize(smallDigits, 10, smallDigitSize);
  sharpImage.LoadFromResource(reference, kSharpBitmap);
  ReadCellSize(sharpImage, 1, sharpSize);
}

void TunerDisplay::OnSize(WPARAM sizeType, int width, int height) {
  BufferedControl::OnSize(sizeType, width, height);

  // The whole buffer black; the outline comes from the default pen, which is black too.
  // The brush stays selected until the layout is done.
  SelectedObject brush;
  brush.Select(backBuffer.Handle(), GetStockObject(BLACK_BRUSH));
  Rectangle(backBuffer.Handle(), 0, 0, width, height);

  row = SegmentRow::ForWidth(width);
  DrawAllSegments();

  indicatorRect.MoveRightTo(width - 4);
  indicatorRect.MoveTopTo(4);
  noteRect.SetPosSize(4, 4, letterSize.width + 2 * octaveDigitSize.width, letterSize.height);
  const LONG numberWidth = 6 * smallDigitSize.width;
  frequencyRect.SetPosSize(indicatorRect.right - numberWidth, indicatorRect.bottom + 4, numberWidth,
                           smallDigitSize.height);
  referenceRect.SetPosSize(noteRect.left, noteRect.bottom + 4, numberWidth, smallDigitSize.height);
  DrawNote();
}

void TunerDisplay::ShowFrequency(double hz) {
  const double shown = Hundredths(hz);
  const double previous = Hundredths(lastFrequency);
  indicatorState = 1;
  // Only positive frequencies have a note; the tracker's 0 means "nothing yet". A reading
  // that is not a finite number has none either.
  if (shown == previous || !(shown > 0.0) || !std::isfinite(shown)) return;

  const double noteNumber = NoteNumber(hz);
  const std::int32_t nearest = RoundToInt(noteNumber);
  const double dev = noteNumber - nearest;
  SetDeviation(dev);
  lastFrequency = hz;
  DrawNumber(shown, frequencyRect);

  // The note and its reference stay as they are while the nearest note does not change.
  if (RoundToInt(lastNoteNumber) == nearest) return;
  lastNoteNumber = noteNumber;
  DrawNumber(NoteFrequency(nearest), referenceRect);
  DrawNote();
}

void TunerDisplay::SetDeviation(double dev) {
  SetMode(DisplayMode::Track);
  needleTarget = NeedleTarget(dev);
  StartAnimation();
}

void TunerDisplay::SetMode(DisplayMode next) {
  if (next == mode) return;
  if (next == DisplayMode::Hold) holdCountdown = kHoldTicks;
  if (next == DisplayMode::Sweep) {
    sweepLength = kSweepHalfTicks;
    sweepStep = sweepLength;
  }
  if (next == DisplayMode::Track && mode == DisplayMode::Sweep) {
    // The sweep's first half always runs to its end; a reading in the second half cuts
    // it short.
    if (sweepStep > 0) return;
    Clear();
  }
  mode = next;
}

void TunerDisplay::StartAnimation() {
  if (animationTimer.IsRunning()) return;
  animationTimer.Start(handle, kTimerId, kTickMs, nullptr);
  // Even when the system refused the timer: the next start tries again.
  OnTimerTick();
}

void TunerDisplay::Clear() {
  lastNoteNumber = 0.0;
  MoveNeedle(kNoNeedle, needlePosition);
  DrawNote();
  DrawNumber(0.0, frequencyRect);
  DrawNumber(0.0, referenceRect);
}

void TunerDisplay::OnTimerTick() {
  StepIndicator();
  switch (mode) {
    case DisplayMode::Hold: {
      const std::int32_t ticksLeft = holdCountdown;
      holdCountdown = ticksLeft - 1;
      if (ticksLeft >= 0) return;
      Clear();
      animationTimer.Stop();
      return;
    }
    case DisplayMode::Sweep: {
      // Out from the right end to the left in the first half (steps above 0), back to the
      // right in the second (steps down to -sweepLength).
      const std::int32_t step = sweepStep - 1;
      sweepStep = step;
      if (step < -sweepLength) {
        Clear();
        animationTimer.Stop();
        return;
      }
      const double length = sweepLength;
      const double position = step > 0 ? 0.5 - (sweepLength - step) / length : -step / length - 0.5;
      MoveNeedle(position, needlePosition);
      return;
    }
    case DisplayMode::Track: {
      // A quarter of the way to the target each tick.
      const double eased = (needlePosition * 3.0 + needleTarget) * 0.25;
      MoveNeedle(eased, needlePosition);
      if (std::fabs(needleTarget - needlePosition) < 0.01) SetMode(DisplayMode::Hold);
      return;
    }
    default:
      return;
  }
}

void TunerDisplay::StepIndicator() {
  switch (indicatorState) {
    case 1:
      DrawCell(indicatorRect, indicatorImage, 0, 0);
      indicatorState = 2;
      break;
    case 2:
      indicatorState = 3;
      break;
    case 3:
      FillArea(indicatorRect, BlackBrush());
      indicatorState = 0;
      break;
    default:
      break;
  }
}

void TunerDisplay::MoveNeedle(double newPos, double oldPos) {
  WindowDC window(handle);
  const std::int32_t count = row.segmentCount;

  std::int32_t newIndex = -10;  // far enough left that no old segment is spared
  if (newPos != kNoNeedle) {
    const SegmentSlot slot = SegmentIndex(newPos);
    if (!slot.valid) return;
    newIndex = slot.index;
    for (std::int32_t i = newIndex - 1; i <= newIndex + 1; ++i) {
      if (i >= 0 && i < count) DrawSegment(window.Handle(), i, true);
    }
    needlePosition = newPos;
  }

  if (oldPos == kNoNeedle) return;
  const SegmentSlot old = SegmentIndex(oldPos);
  if (!old.valid) return;
  // Only the segments that left the group are dimmed; the rest were just drawn lit.
  std::int32_t first = old.index - 1;
  std::int32_t last = old.index + 1;
  if (!TrimRange(first, last, newIndex - 1, newIndex + 1)) return;
  for (std::int32_t i = first; i <= last; ++i) {
    if (i >= 0 && i < count) DrawSegment(window.Handle(), i, false);
  }
}

void TunerDisplay::DrawAllSegments() {
  for (std::int32_t i = 0; i < row.segmentCount; ++i) {
    const SegmentBrush brush(CreateSolidBrush(SegmentColour(i, false)));
    const Rect bar = SegmentRect(i);
    FillRect(backBuffer.Handle(), &bar, brush.Brush());
  }
}

void TunerDisplay::DrawSegment(HDC window, std::int32_t i, bool lit) {
  if (!CanDraw()) return;
  const SegmentBrush brush(CreateSolidBrush(SegmentColour(i, lit)));
  const Rect bar = SegmentRect(i);
  FillRect(backBuffer.Handle(), &bar, brush.Brush());
  FillRect(window, &bar, brush.Brush());
}

void TunerDisplay::DrawNote() {
  const std::int32_t note = RoundToInt(lastNoteNumber);
  if (note == 0) {
    FillArea(noteRect, BlackBrush());
    return;
  }
  const std::int32_t pitchClass = PitchClass(note);
  const bool natural = kNatural[pitchClass] != 0;

  Rect cell = noteRect;
  cell.SetSize(letterSize.width, cell.Height());
  DrawCell(cell, letterStrip, kLetterCell[pitchClass] * letterSize.width, 0);

  cell.MoveLeftTo(cell.left + letterSize.width);
  cell.SetSize(sharpSize.width, sharpSize.height);
  if (natural) {
    FillArea(cell, BlackBrush());
  } else {
    DrawCell(cell, sharpImage, 0, 0);
  }

  // The digit keeps its place whether or not a sharp is shown.
  cell.MoveLeftTo(cell.left + sharpSize.width);
  cell.SetSize(octaveDigitSize.width, octaveDigitSize.height);
  DrawCell(cell, octaveDigits, ((note / 12) - 1) % 10 * octaveDigitSize.width, 0);

  if (natural) {
    cell.MoveLeftTo(cell.left + octaveDigitSize.width);
    FillArea(cell, BlackBrush());
  }
}

void TunerDisplay::DrawNumber(double value, const Rect& area) {
  // Compared before any conversion: a value too large for an integer is left undrawn too.
  if (std::floor(value + 0.5) >= 1000.0) return;
  Rect cell;
  cell.SetPosSize(area.left, area.top, smallDigitSize.width, smallDigitSize.height);
  if (value == 0.0) {
    FillArea(area, BlackBrush());
    return;
  }

  // The printer writes up to its count of characters and then the terminator, so the count
  // leaves room for it: a value of ten characters or more is cut to nine.
  WCHAR text[10] = {};
  constexpr std::size_t kRoom = sizeof text / sizeof text[0];
  _snwprintf(text, kRoom - 1, u"%06.2f", value);
  for (std::size_t i = 0; i < kRoom && text[i] != 0; ++i) {
    const WCHAR c = text[i];
    if (iswdigit(c)) {
      DrawCell(cell, smallDigits, (c - u'0') * smallDigitSize.width, 0);
    } else if (c == u'.') {
      DrawCell(cell, smallDigits, 10 * smallDigitSize.width, 0);
    } else {
      continue;  // a sign has no cell and takes no room
    }
    cell.MoveLeftTo(cell.left + smallDigitSize.width);
  }
}

void TunerDisplay::FillArea(const Rect& area, HBRUSH brush) {
  if (!CanDraw()) return;
  const Rect grown(area.left, area.top, area.right + 1, area.bottom + 1);
  FillRect(backBuffer.Handle(), &grown, brush);
  WindowDC window(handle);
  BlitRect(window.Handle(), backBuffer.Handle(), grown);
}

void TunerDisplay::DrawCell(const Rect& area, const MemoryCanvas& canvas, int x, int y) {
  if (!CanDraw()) return;
  BitBlt(backBuffer.Handle(), area.left, area.top, area.Width(), area.Height(), canvas.Handle(), x,
         y, SRCCOPY);
  WindowDC window(handle);
  BitBlt(window.Handle(), area.left, area.top, area.Width(), area.Height(), canvas.Handle(), x, y,
         SRCCOPY);
}

bool TunerDisplay::CanDraw() const { return handle != nullptr && backBuffer.Bitmap() != nullptr; }
