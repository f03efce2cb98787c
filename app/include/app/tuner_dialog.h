#pragma once
// The tuner's working screen: the header with the status text and the On, Off and Quit
// buttons, the display, the level meter and the trigger slider. It switches measuring on
// by itself after its first full paint, turns the capture thread's readings into meter
// and display updates, switches off after ten minutes, pauses capture while another
// screen or program is in front, and stores the trigger when it closes.
#include <cstdint>

#include "analysis/note_tracker.h"
#include "app/reading_path.h"
#include "display/tuner_display.h"
#include "framework/dialog.h"
#include "framework/header_bar.h"
#include "framework/timer.h"

class TunerDialog : public ModalDialog {
 public:
  static constexpr UINT_PTR kAutoOffTimerId = 1;
  static constexpr UINT kAutoOffMs = 600000;
  static constexpr DWORD kDefaultTrigger = reading_path::kDefaultTrigger;
  static constexpr std::int32_t kTrackerLength = reading_path::kTrackerLength;

  TunerDialog() = default;
  ~TunerDialog() override = default;

  // The close steps: switch off, store the trigger; then the ModalDialog behaviour.
  void OnDestroy() override;
  // Capture pauses (without waiting) while the screen is not in front...
  void OnDeactivate() override;
  // ...and resumes when it is again.
  void OnActivate() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;

  // The display's window-class record, which the application registers before the
  // screen is made.
  WindowClass& DisplayClass() { return display; }
  bool Running() const { return running != 0; }

 private:
  void SwitchOn();
  void SwitchOff();
  void UpdateButtons();
  void OnReading(WPARAM millihertz, LPARAM level);
  void OnStatus(WPARAM stringId);
  void Layout(int width, int height);
  void ShowOptions();
  void ShowAbout();
  void StoreTrigger();

  TunerDisplay display;
  ThreeButtonHeader header;
  HWND meter = nullptr;
  HWND slider = nullptr;
  std::int32_t running = 0;
  NoteTracker tracker;
  Timer autoOff;
};
