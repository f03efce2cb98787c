#pragma once
// The desktop setup launcher. It lies in one folder with the installation files and starts
// the application manager with the quoted path of the "Setup.ini" beside it; when it cannot,
// it says why in one message box. It has no window and no message loop: InitInstance does
// all the work and returns false, and the exit code is 0 whatever happened.
#include "framework/application.h"
#include "framework/wide_string.h"
#include "platform/types.h"

class SetupApp : public narrow::Application {
 public:
  // Strings of the launcher's string table.
  static constexpr UINT IDS_CAPTION = 1;
  static constexpr UINT IDS_FILES_MISSING = 51;
  static constexpr UINT IDS_MANAGER_MISSING = 52;

  bool InitInstance() override;

 private:
  // Makes the input-panel preference class exist as a copy of the plain static class, as
  // the framework's desktop form always has. Nothing depends on it succeeding.
  void RegisterPreferenceClass() const;
  // The stop box with string `textId`; false, for InitInstance to return.
  bool FailWith(UINT textId) const;
  // Starts the manager without waiting for it, or shows the system's reason in a box.
  void StartManager(const narrow::WideString& commandLine) const;
};

namespace setup {

// The full path of the running program, however long the host's path is; the text, or null
// (and an empty `path`) when the system reports none.
char* LoadLauncherPath(narrow::WideString& path);

// The text shown when the manager cannot be started: the system's message for `error`, at
// most 200 characters, or a sentence of our own naming the code when the system has none.
void ErrorText(DWORD error, narrow::WideString& text);

}  // namespace setup
