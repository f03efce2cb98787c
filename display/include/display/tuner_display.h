#pragma once
// The tuner's display control: the nearest note (letter, sharp sign, octave digit), its
// reference frequency, the measured frequency and a needle drawn as a lit group of bars in
// a row of coloured segments. Everything is cut from bitmap strips or filled with brushes
// into the back buffer and, in the same operation, straight onto the window, so measuring
// never needs a full repaint. A 100 ms timer eases the needle towards the latest reading,
// runs the start-up sweep, blinks the input indicator and blanks the display once the
// needle has rested for about two seconds.
#include <cstdint>

#include "display/segment_row.h"
#include "framework/buffered_control.h"
#include "framework/drawing_resources.h"
#include "framework/rect.h"
#include "framework/timer.h"
#include "framework/window_class.h"
#include "platform/types.h"

enum class DisplayMode : std::int32_t {
  Idle = 0,   // after construction only; the timer never runs in it
  Hold = 1,   // the needle rests; the display clears when the countdown runs out
  Sweep = 2,  // start-up: right end to left end and back, then clear
  Track = 3,  // each tick closes a quarter of the distance to the target
};

// Bitmap resources of the display's artwork.
constexpr UINT kIndicatorBitmap = 117;
constexpr UINT kLetterBitmap = 123;
constexpr UINT kOctaveDigitBitmap = 125;
constexpr UINT kSharpBitmap = 126;
constexpr UINT kSmallDigitBitmap = 128;

// A cell's width and height in pixels.
struct CellSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class TunerDisplay : public BufferedControl, public WindowClass {
 public:
  static constexpr UINT kClassStyle = 0x8B;  // CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTickMs = 100;
  static constexpr std::int32_t kHoldTicks = 20;
  // Ticks of each half of the sweep: 1.5 seconds across the bars and 1.5 back. The program
  // has always computed it as the whole part of 15.5.
  static constexpr std::int32_t kSweepHalfTicks = 15;
  // The position that stands for "no needle" (Clear only).
  static constexpr double kNoNeedle = -1.0;

  // No window yet; the class record for "TwTunerDisplay" is filled in but not registered.
  TunerDisplay();

  // Control window procedure: WM_TIMER ticks the animation, the rest as BufferedControl.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Stops the animation, then unbinds from the window.
  void OnDestroy() override;
  // Loads the artwork.
  void OnAttach() override;
  // New back buffer and layout: black, the unlit row, the note; needle, indicator and
  // numbers come back when next drawn.
  void OnSize(WPARAM sizeType, int width, int height) override;

  // Binds the object to the dialog's display control; the needle starts in the middle.
  bool Attach(HWND control);

  // One reading in Hz (0: the tracker has nothing). Every call blinks the indicator; a
  // reading that rounds to the hundredth last shown changes nothing else.
  void ShowFrequency(double hz);
  // Points the needle at a deviation in semitones and starts it moving.
  void SetDeviation(double dev);
  void SetMode(DisplayMode next);
  // Starts the timer with one tick at once, unless it is running already.
  void StartAnimation();
  // Blanks needle, note and numbers. Keeps the last frequency, the mode, the timer and the
  // indicator, and the needle position, from which the next tracking eases.
  void Clear();
  void OnTimerTick();

  // Row geometry of the current size.
  SegmentSlot SegmentIndex(double position) const { return row.Index(position); }
  Rect SegmentRect(std::int32_t i) const { return row.Bounds(i, clientHeight); }
  COLORREF SegmentColour(std::int32_t i, bool lit) const { return row.Colour(i, lit); }

  // Drawing, into the back buffer and (except DrawAllSegments) onto the window.
  void DrawAllSegments();
  // The note of lastNoteNumber; note 0 blanks the area.
  void DrawNote();
  // Six small-digit cells, "%06.2f"; 0 blanks them; a value that would round to 1000 or
  // more is left undrawn.
  void DrawNumber(double value, const Rect& area);
  // Fills the area grown by one pixel right and down.
  void FillArea(const Rect& area, HBRUSH brush);
  void DrawCell(const Rect& area, const MemoryCanvas& canvas, int x, int y);

  // State, for the tuner screen and for tests.
  double NeedlePosition() const { return needlePosition; }
  double NeedleTargetPosition() const { return needleTarget; }
  DisplayMode Mode() const { return mode; }
  bool IsAnimating() const { return animationTimer.IsRunning(); }
  std::int32_t SweepStep() const { return sweepStep; }
  std::int32_t HoldCountdown() const { return holdCountdown; }
  std::int32_t IndicatorState() const { return indicatorState; }
  double LastFrequency() const { return lastFrequency; }
  double LastNoteNumber() const { return lastNoteNumber; }
  const SegmentRow& Row() const { return row; }
  const Rect& IndicatorRect() const { return indicatorRect; }
  const Rect& FrequencyRect() const { return frequencyRect; }
  const Rect& ReferenceRect() const { return referenceRect; }
  const Rect& NoteRect() const { return noteRect; }

 protected:
  // The blink of the input indicator: shown on the tick after a reading and the one after
  // that, erased on the third.
  void StepIndicator();
  // Lights the three segments around newPos and dims those of oldPos's group that it left.
  // kNoNeedle for newPos only dims; an invalid newPos draws nothing at all.
  void MoveNeedle(double newPos, double oldPos);

 private:
  // Fills segment i lit or unlit in the back buffer and on the window DC given.
  void DrawSegment(HDC window, std::int32_t i, bool lit);
  // Whether pixels can go anywhere yet: after Attach and the first resize.
  bool CanDraw() const;

  double needlePosition = 0.0;
  double needleTarget = 0.0;
  DisplayMode mode = DisplayMode::Idle;
  Timer animationTimer;
  std::int32_t sweepStep = 0;
  std::int32_t sweepLength = 0;
  std::int32_t holdCountdown = 0;
  std::int32_t indicatorState = 0;
  double lastFrequency = 0.0;
  double lastNoteNumber = 0.0;
  SegmentRow row;
  MemoryCanvas indicatorImage;
  Rect indicatorRect;
  MemoryCanvas letterStrip;
  MemoryCanvas octaveDigits;
  MemoryCanvas smallDigits;
  Rect frequencyRect;
  Rect referenceRect;
  MemoryCanvas sharpImage;
  Rect noteRect;
  CellSize octaveDigitSize;
  CellSize smallDigitSize;
  CellSize letterSize;
  CellSize sharpSize;
};
