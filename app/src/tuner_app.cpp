/*
 * Decides what a launch does and carries it through inside InitInstance. A wake-up launch switches
 * a running tuner off or clears the event registration; a normal launch brings a running tuner
 * forward, or makes the frame, runs the screen and tidies up. The registry key is a local of
 * InitInstance, lent out through settings and TunerSettings until it is closed.
 */
#include "app/tuner_app.h"

#include <new>

#include "app/app_ids.h"
#include "app/tuner_dialog.h"
#include "app/tuner_frame.h"
#include "framework/wide_string.h"
#include "platform/notify.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/wide_string_runtime.h"

namespace {

constexpr WCHAR kFrameClass[] = u"TwMainWnd";

void OpenSettings(SettingsKey& key) {
  key.Open(HKEY_CURRENT_USER, kSettingsPath, KEY_ALL_ACCESS, true);
}

}  // namespace

// Null when the current application is not a TunerApp, and again once InitInstance has cleared
// settings, so callers must check.
SettingsKey* TunerSettings() {
  auto* app = dynamic_cast<TunerApp*>(Application::Current());
  return app != nullptr ? app->Settings() : nullptr;
}

TunerApp::~TunerApp() = default;

bool TunerApp::InitInstance() {
  TunerDialog screen;
  WideString product;
  product.LoadString(app_ids::kFrameTitle);
  HWND running = FindWindow(kFrameClass, product.Text());
  WideString commandLine;
  commandLine.LoadCommandLine();
  SettingsKey key;

  if (wcscmp(commandLine.Text(), kWakeupCommandLine) == 0) {
    if (running != nullptr) {
      // The suspend cut the running tuner's capture: switch it off, and wait until it has.
      SendMessage(running, WM_COMMAND, app_ids::kOff, 0);
    } else {
      // Nothing runs, so a registration left by a run that never withdrew it is stale.
      WideString path;
      if (path.LoadModulePath()) CeRunAppAtEvent(path.Text(), NOTIFICATION_EVENT_NONE);
    }
  } else {
    OpenSettings(key);
    settings = &key;
    if (running != nullptr) {
      SetForegroundWindow(running);
    } else {
      WideString path;
      const bool havePath = path.LoadModulePath();
      if (havePath) CeRunAppAtEvent(path.Text(), NOTIFICATION_EVENT_WAKEUP);
      SHInitExtraControls();
      auto* frame = new (std::nothrow) TunerFrame;
      SetMainFrame(frame);
      OpenSettings(key);
      if (frame != nullptr) {
        if (frame->CreateFrame(nullptr, product.Text()) != nullptr) {
          frame->SetIcons(app_ids::kProgramIcon);
          ShowWindow(frame->Handle(), SW_SHOW);
          UpdateWindow(frame->Handle());
          // DoModal returns when the screen has closed, so what follows is the shutdown. The key
          // stays open until then because the screen stores its trigger as it closes.
          if (screen.DisplayClass().Register()) screen.DoModal(nullptr, app_ids::kTunerScreen);
        }
        if (frame->Handle() != nullptr) DestroyWindow(frame->Handle());
      }
      // Only a registration that was made is withdrawn: an empty path names nobody.
      if (havePath) CeRunAppAtEvent(path.Text(), NOTIFICATION_EVENT_NONE);
    }
  }

  key.Close();
  // The key is about to go out of scope, so no pointer to it may stay behind.
  settings = nullptr;
  return false;
}

int TunerMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  TunerApp app;
  return ApplicationMain(instance, previous, commandLine, showCommand);
}
