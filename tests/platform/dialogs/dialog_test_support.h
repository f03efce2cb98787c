#pragma once
// A frame window to put dialogs under, a recording dialog procedure whose answers a test can
// script, a recording control class ("TwRecorder") for templates, and the dialog-unit
// arithmetic worked out independently from the font's metrics.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/windows.h"
#include "template_builder.h"

namespace tw_test {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Everything the recording dialog procedure and the recorder controls receive, in order.
std::vector<Seen>& Journal();
std::vector<Seen> JournalOf(UINT message);

// The recording dialog procedure: logs, then answers what the current script says (FALSE
// when the script has nothing to say).
using Script = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;
void SetScript(Script script);
INT_PTR RecordingDialogProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

inline const WCHAR* RecorderClass() { return u"TwRecorder"; }

// Base units of the 9-point Tahoma the templates ask for, measured here with the drawing
// calls alone, and the conversions the dialog manager should make with them.
struct Units {
  int x;
  int y;
  int X(int units) const;
  int Y(int units) const;
};
Units TemplateFontUnits();

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Create(TemplateBuilder& t, LPARAM param = 0);
  static void Pump();
  // Pumps the way the program's dialog loop does: the dialog manager first.
  static void PumpDialog(HWND hDlg);
  // Position of a window relative to its parent's client area, and its size.
  static RECT PlaceOf(HWND hwnd);
  static std::uint32_t ScreenPixel(int x, int y);
  static std::vector<HWND> Children(HWND hwnd);

  HWND frame_ = nullptr;
  std::vector<HWND> dialogs_;
};

}  // namespace tw_test
