#include "setup_app.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/settings_key.h"
#include "platform/kernel.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/windows.h"

namespace {

// Where the desktop software records the application manager: the key's default value.
constexpr const char* kManagerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
constexpr const char* kSetupIni = "Setup.ini";
// The host's path separator; the folder of the launcher ends with it.
constexpr char kSeparator = '/';

// The system's message table in the user's language.
constexpr DWORD kUserDefaultLanguage = 0x400;
constexpr DWORD kErrorTextRoom = 200;

// A path longer than this is not a path the host can run a program from.
constexpr DWORD kLongestPath = 65536;

}  // namespace

namespace setup {

char* LoadLauncherPath(narrow::WideString& path) {
  // A path cut at the end of a short buffer would name some other folder, so the buffer
  // grows until the whole path fits.
  for (DWORD room = MAX_PATH; room <= kLongestPath; room *= 2) {
    char* buffer = path.Reserve(room - 1);
    if (!path.OwnsBlock()) return nullptr;
    const DWORD length = GetModuleFileName(nullptr, buffer, room);
    if (length == 0) break;
    if (length < room) return buffer;
  }
  path.Clear();
  return nullptr;
}

void ErrorText(DWORD error, narrow::WideString& text) {
  char* buffer = text.Reserve(kErrorTextRoom);
  if (text.OwnsBlock() &&
      FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, kUserDefaultLanguage, buffer,
                    kErrorTextRoom, nullptr) != 0) {
    return;
  }
  char own[96];
  std::snprintf(own, sizeof own, "The application manager could not be started (error %lu).",
                static_cast<unsigned long>(error));
  text.Assign(own);
}

}  // namespace setup

bool SetupApp::InitInstance() {
  RegisterPreferenceClass();

  // The launcher's own folder, and the quoted path of "Setup.ini" in it.
  narrow::WideString iniPath;
  char* launcherPath = setup::LoadLauncherPath(iniPath);
  if (launcherPath == nullptr) return FailWith(IDS_FILES_MISSING);
  char* separator = std::strrchr(launcherPath, kSeparator);
  if (separator == nullptr) return FailWith(IDS_FILES_MISSING);
  separator[1] = 0;
  iniPath.Append(kSetupIni);
  narrow::WideString quotedIni("\"");
  quotedIni.Append(iniPath);
  quotedIni.Append("\"");

  // The application manager, as the desktop software recorded it.
  narrow::SettingsKey managerKey;
  if (managerKey.Open(HKEY_LOCAL_MACHINE, kManagerKey, KEY_READ, false) == nullptr) {
    return FailWith(IDS_MANAGER_MISSING);
  }
  narrow::WideString managerPath;
  const char* manager = managerKey.ReadString(nullptr, managerPath, nullptr);
  if (manager == nullptr || manager[0] == 0) return FailWith(IDS_MANAGER_MISSING);

  // The stored path is quoted as it stands: a value that already holds quotes keeps them.
  narrow::WideString commandLine("\"");
  commandLine.Append(managerPath);
  commandLine.Append("\" ");
  commandLine.Append(quotedIni);
  StartManager(commandLine);
  return false;
}

void SetupApp::RegisterPreferenceClass() const {
  WNDCLASSA attributes{};
  if (!GetClassInfo(instance, "STATIC", &attributes)) return;
  attributes.hInstance = instance;
  attributes.lpszClassName = "SIPPREF";
  RegisterClass(&attributes);
}

bool SetupApp::FailWith(UINT textId) const {
  narrow::WideString caption;
  caption.LoadString(IDS_CAPTION);
  narrow::WideString text;
  text.LoadString(textId);
  MessageBox(nullptr, text.Text(), caption.Text(), MB_ICONHAND);
  return false;
}

void SetupApp::StartManager(const narrow::WideString& commandLine) const {
  // Process creation gets a writable copy of the command line, sized to what it holds: a
  // folder deep enough to make the line long must still reach the manager whole.
  std::vector<char> writable(commandLine.Length() + 1);
  std::memcpy(writable.data(), commandLine.Text(), writable.size());

  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcess(static_cast<LPCSTR>(nullptr), writable.data(), nullptr, nullptr, FALSE, 0,
                    nullptr, static_cast<LPCSTR>(nullptr), &startup, &process)) {
    // The manager's own failures are its own to report: nobody waits for it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return;
  }
  const DWORD error = GetLastError();
  narrow::WideString caption;
  caption.LoadString(IDS_CAPTION);
  narrow::WideString text;
  setup::ErrorText(error, text);
  MessageBox(nullptr, text.Text(), caption.Text(), MB_ICONEXCLAMATION);
}
