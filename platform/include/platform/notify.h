#pragma once
// Programs started when the device wakes. Registrations are kept in
// $XDG_CONFIG_HOME/tonewise/wakeup (~/.config when the variable is unset), one full path a
// line; `tonewise-host wakeup` raises the event and starts each registered program with
// the single argument "AppRunAfterWakeup".
#include "platform/types.h"

constexpr LONG NOTIFICATION_EVENT_NONE = 0;
constexpr LONG NOTIFICATION_EVENT_WAKEUP = 11;

// NOTIFICATION_EVENT_WAKEUP registers `appName` (once, however often it is called);
// NOTIFICATION_EVENT_NONE withdraws every registration of that path. `appName` must be an
// absolute path without line breaks. FALSE with GetLastError on failure:
// ERROR_INVALID_PARAMETER for a bad path or another event, ERROR_ACCESS_DENIED (or another
// file error) when the file cannot be written. The file is replaced atomically under a
// lock shared with other programs.
BOOL CeRunAppAtEvent(LPCWSTR appName, LONG whichEvent);
