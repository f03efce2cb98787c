#pragma once
// Questions about the soft input panel, asked of the shell.
#include "platform/shell.h"

// Fills `record` with the panel's state (the record is zeroed and sized first).
bool QueryInputPanel(SIPINFO& record);
// The query succeeded and the panel is up.
bool IsInputPanelUp();
// The part of the screen the panel leaves visible.
bool GetVisibleDesktop(RECT& rectangle);
// Puts back a state saved by QueryInputPanel.
bool RestoreInputPanel(SIPINFO& record);
