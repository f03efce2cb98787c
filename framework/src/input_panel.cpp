/*
 * Reads and sets the state of the system's input panel through SHSipInfo. A query clears the
 * record and fills in cbSize first, as the shell expects.
 */
#include "framework/input_panel.h"

#include <cstring>

bool QueryInputPanel(SIPINFO& record) {
  std::memset(&record, 0, sizeof record);
  record.cbSize = sizeof(SIPINFO);
  return SHSipInfo(SPI_GETSIPINFO, 0, &record, 0) != FALSE;
}

bool IsInputPanelUp() {
  SIPINFO record;
  return QueryInputPanel(record) && (record.fdwFlags & SIPF_ON) != 0;
}

bool GetVisibleDesktop(RECT& rectangle) {
  SIPINFO record;
  // On failure `rectangle` is left as it was.
  if (!QueryInputPanel(record)) return false;
  rectangle = record.rcVisibleDesktop;
  return true;
}

bool RestoreInputPanel(SIPINFO& record) {
  return SHSipInfo(SPI_SETSIPINFO, 0, &record, 0) != FALSE;
}
