/*
 * Runs the tuner screen as a small state machine around running, which is 1 from a successful
 * SwitchOn until SwitchOff. The buttons, the auto-off timer and the autostart message all lead to
 * those two methods. While running, capture readings arrive as window messages and pass through
 * OnReading to the meter, the tracker and the display. Losing the front only pauses the engine and
 * leaves running set. The slider itself holds the trigger, which is read from the registry on
 * opening and written back on closing.
 */
#include "app/tuner_dialog.h"

#include <algorithm>

#include "app/about_dialog.h"
#include "app/app_ids.h"
#include "app/options_dialog.h"
#include "app/reading_path.h"
#include "app/tuner_app.h"
#include "app/tuner_frame.h"
#include "capture/capture_engine.h"
#include "framework/application.h"
#include "framework/rect.h"
#include "framework/wide_string.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/shell.h"

using namespace app_ids;

namespace {

constexpr WCHAR kTriggerValue[] = u"Trigger";

HINSTANCE ProgramInstance() {
  Application* app = Application::Current();
  return app != nullptr ? app->Instance() : nullptr;
}

void MoveTo(HWND window, const Rect& r) {
  MoveWindow(window, r.left, r.top, r.Width(), r.Height(), TRUE);
}

}  // namespace

BOOL TunerDialog::OnInitDialog() {
  display.Attach(GetDlgItem(handle, kDisplay));
  meter = GetDlgItem(handle, kMeter);
  slider = GetDlgItem(handle, kSlider);
  SendMessage(slider, TBM_SETTICFREQ, 10, 0);
  // The stored trigger goes in before the range is set, so a value outside 0..100 is
  // clamped by the range and the clamped value is what gets written back.
  DWORD trigger = kDefaultTrigger;
  if (const SettingsKey* key = TunerSettings())
    trigger = key->ReadDword(kTriggerValue, kDefaultTrigger);
  SendMessage(slider, TBM_SETPOS, FALSE, static_cast<LPARAM>(trigger));
  SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  header.Attach(GetDlgItem(handle, kStatusText), GetDlgItem(handle, kQuit), kQuitImage,
                kButtonImageWidth, GetDlgItem(handle, kOn), kOnImage, kButtonImageWidth,
                GetDlgItem(handle, kOff), kOffImage, kButtonImageWidth);
  SetWindowText(GetDlgItem(handle, kStatusText), u"Welcome");
  CreateMenuBar(kAboutBar);
  InitFullScreen(SHIDIF_SIZEDLG | SHIDIF_SIPDOWN);
  running = 0;
  accelerators.Attach(LoadAccelerators(ProgramInstance(), MAKEINTRESOURCE(kAccelerators)));
  UpdateButtons();
  // Posted rather than called, so it is handled from the message loop after this method has
  // returned. The handler paints on 0 and posts 1, which switches on.
  PostMessage(handle, WM_TUNER_AUTOSTART, 0, 0);
  return TRUE;
}

INT_PTR TunerDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const auto size = static_cast<std::uintptr_t>(lParam);
      Layout(LOWORD(size), HIWORD(size));
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kOn:
          SwitchOn();
          return 0;
        case kOff:
          SwitchOff();
          return 0;
        case kOptions:
          ShowOptions();
          return 0;
        case kAbout:
          ShowAbout();
          return 0;
        case kQuit:
          PostQuitMessage(0);
          return 0;
        default:
          break;
      }
      break;
    case WM_TIMER:
      // Only the auto-off timer is the screen's own; the display's ticks go to the display.
      SwitchOff();
      break;
    case WM_CAPTURE_STATUS:
      OnStatus(wParam);
      break;
    case WM_CAPTURE_READING:
      // A reading is never a command, whatever its low bits look like.
      OnReading(wParam, lParam);
      return 0;
    case WM_TUNER_AUTOSTART:
      if (wParam == 0) {
        // Measuring starts only once the whole screen has been painted.
        UpdateWindow(handle);
        PostMessage(handle, WM_TUNER_AUTOSTART, 1, 0);
      } else if (wParam == 1) {
        SwitchOn();
      }
      return 0;
    default:
      break;
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void TunerDialog::OnDestroy() {
  // WM_DESTROY reaches a window before its children are destroyed, so the meter and slider can
  // still be used by these two steps; the base class comes last.
  SwitchOff();
  StoreTrigger();
  ModalDialog::OnDestroy();
}

void TunerDialog::OnDeactivate() {
  // running stays 1 during the pause, which is how OnActivate knows to resume. The auto-off timer
  // is not stopped here, so its ten minutes go on counting.
  if (running == 0) return;
  if (CaptureEngine* engine = TheCaptureEngine()) engine->RequestStop();
}

void TunerDialog::OnActivate() {
  ModalDialog::OnActivate();
  if (running == 0) return;
  if (CaptureEngine* engine = TheCaptureEngine()) engine->Restart();
}

void TunerDialog::SwitchOn() {
  // On while running starts everything afresh.
  SwitchOff();
  display.Clear();
  display.SetMode(DisplayMode::Sweep);
  display.StartAnimation();
  // If the tracker or the engine fails, running is still 0 from SwitchOff above: the On button
  // stays and OnReading ignores what arrives.
  if (!tracker.Reset(kTrackerLength)) return;
  CaptureEngine* engine = TheCaptureEngine();
  if (engine == nullptr || !engine->Start(handle, WM_CAPTURE_ENDED)) return;
  // Started only after the engine has, and afresh with each On, since SwitchOff stops the old
  // timer.
  autoOff.Start(handle, kAutoOffTimerId, kAutoOffMs, nullptr);
  running = 1;
  UpdateButtons();
}

void TunerDialog::SwitchOff() {
  autoOff.Stop();
  if (CaptureEngine* engine = TheCaptureEngine()) engine->Stop();
  // Must be cleared before UpdateButtons, which picks the visible button from it.
  running = 0;
  display.SetMode(DisplayMode::Hold);
  UpdateButtons();
  SendMessage(meter, PBM_SETPOS, 0, 0);
}

void TunerDialog::UpdateButtons() {
  HWND on = GetDlgItem(handle, kOn);
  HWND off = GetDlgItem(handle, kOff);
  // On and Off share one place: show the one that applies, then hide the other.
  ShowWindow(running != 0 ? off : on, SW_SHOW);
  ShowWindow(running != 0 ? on : off, SW_HIDE);
  SendMessage(meter, PBM_SETPOS, 0, 0);
}

void TunerDialog::OnReading(WPARAM millihertz, LPARAM level) {
  // A reading posted before the switch-off may still be in the queue; dropping it keeps the meter
  // at 0.
  if (running == 0) return;
  // The meter control holds the previous position, so no field has to be kept in step with it.
  const auto shown = static_cast<std::int32_t>(SendMessage(meter, PBM_GETPOS, 0, 0));
  const auto trigger = static_cast<std::int32_t>(
      LOWORD(static_cast<std::uintptr_t>(SendMessage(slider, TBM_GETPOS, 0, 0))));
  const reading_path::Step step =
      reading_path::Take(static_cast<std::uint64_t>(millihertz), static_cast<std::int32_t>(level),
                         shown, trigger, tracker);
  // The meter follows every reading, even one too quiet or out of band; the display gets only
  // accepted ones.
  SendMessage(meter, PBM_SETPOS, static_cast<WPARAM>(step.meter), 0);
  if (step.Accepted()) display.ShowFrequency(step.shown);
}

void TunerDialog::OnStatus(WPARAM stringId) {
  WideString text;
  text.LoadString(static_cast<UINT>(stringId));
  SetWindowText(GetDlgItem(handle, kStatusText), text);
}

void TunerDialog::StoreTrigger() {
  const SettingsKey* key = TunerSettings();
  // The slider is null if OnInitDialog never ran, and then there is no position to store.
  if (key == nullptr || key->Key() == nullptr || slider == nullptr) return;
  const DWORD value = LOWORD(static_cast<std::uintptr_t>(SendMessage(slider, TBM_GETPOS, 0, 0)));
  RegSetValueEx(key->Key(), kTriggerValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                sizeof(value));
}

void TunerDialog::ShowOptions() {
  OptionsDialog options;
  options.DoModal(this, kOptionsScreen);
}

void TunerDialog::ShowAbout() {
  AboutDialog about;
  about.DoModal(this, kAboutScreen);
}

void TunerDialog::Layout(int width, int height) {
  if (!FullScreenDone()) return;
  header.Layout(width);

  // A screen of 240 x 320 gives right 7 + 240 - 14 = 233 and bottom 32 + 160 - 39 = 153. Widths
  // below 200 and heights below 320 are laid out as if they were that large.
  Rect displayRect(7, 32, 7 + std::max(width, 200) - 14, 32 + std::max(height / 2, 160) - 39);
  HWND displayWindow = GetDlgItem(handle, kDisplay);
  Rect current;
  // Moving the display forces a repaint, so it is left alone when it is already in place.
  if (!ChildRectInParent(displayWindow, current) || !(current == displayRect)) {
    MoveTo(displayWindow, displayRect);
  }

  HWND levelLabel = GetDlgItem(handle, kLevelLabel);
  HWND triggerLabel = GetDlgItem(handle, kTriggerLabel);
  Rect level, trigger, meterRect, sliderRect, logo;
  ChildRectInParent(levelLabel, level);
  ChildRectInParent(triggerLabel, trigger);
  ChildRectInParent(meter, meterRect);
  ChildRectInParent(slider, sliderRect);
  HWND logoWindow = GetDlgItem(handle, kSmallLogo);
  ChildRectInParent(logoWindow, logo);
  // The wider label sets the column: both labels end at labels + 7 and both bars begin at labels +
  // 14. With labels at 40 and width 240, the bars run from 54 to 233.
  const LONG labels = std::max(level.Width(), trigger.Width());

  level.MoveRightTo(labels + 7);
  level.MoveTopTo(displayRect.bottom + 21);
  MoveTo(levelLabel, level);
  // The old height is read before the assignment replaces the rectangle. With the display's bottom
  // at 153 and a meter 16 high, the meter spans 174 to 190 and the slider below starts at 193.
  meterRect = Rect(labels + 14, displayRect.bottom + 21, width - 7,
                   displayRect.bottom + 21 + meterRect.Height());
  MoveTo(meter, meterRect);

  trigger.MoveRightTo(labels + 7);
  trigger.MoveTopTo(meterRect.bottom + 7);
  MoveTo(triggerLabel, trigger);
  sliderRect = Rect(labels + 14, meterRect.bottom + 3, width - 7,
                    meterRect.bottom + 3 + sliderRect.Height());
  MoveTo(slider, sliderRect);

  logo.MoveRightTo(width - 7);
  logo.MoveBottomTo(height - 7);
  // On a short screen the logo keeps 7 pixels below the slider, even if that pushes it past the
  // bottom edge.
  if (logo.top < sliderRect.bottom + 7) logo.MoveTopTo(sliderRect.bottom + 7);
  MoveTo(logoWindow, logo);
}
