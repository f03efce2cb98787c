#pragma once
// The tuner's application object: start-up, the single running instance, the wake-up
// start, and the order in which everything is torn down. All the work happens in
// InitInstance, whose screen loop is the program's message loop.
#include "framework/application.h"
#include "framework/settings_key.h"

class TunerApp : public Application {
 public:
  TunerApp() = default;
  ~TunerApp() override;

  // Runs the whole program; always false, so Run is never reached.
  bool InitInstance() override;

  // The settings key while InitInstance runs, otherwise null.
  SettingsKey* Settings() const { return settings; }

 private:
  SettingsKey* settings = nullptr;
};

// The running tuner's settings key, or null.
SettingsKey* TunerSettings();

// Where the settings live below HKEY_CURRENT_USER.
inline constexpr WCHAR kSettingsPath[] = u"Software\\Brightmoor\\Tonewise\\1.0";
// The command line the system gives a program it starts because the device woke up.
inline constexpr WCHAR kWakeupCommandLine[] = u"AppRunAfterWakeup";

// The program entry: makes the application object and runs it.
int TunerMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
