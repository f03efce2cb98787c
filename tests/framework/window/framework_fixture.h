#pragma once
// A headless 240 x 320 screen with the shell running, one Application and its frame, and a
// ModalDialog whose steps run inside its own modal loop, one posted message at a time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/frame_window.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace framework_test {

// Posted to a scripted dialog to run its next step.
constexpr UINT kStep = WM_APP + 77;

class ScriptedDialog : public ModalDialog {
 public:
  using Step = std::function<void(ScriptedDialog&)>;

  std::vector<Step> steps;
  Step onInit;
  // Every message DialogProc saw, and the WM_COMMAND parameters.
  std::vector<UINT> messages;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  // Ends the dialog with that identifier when its WM_COMMAND arrives (0: never).
  WORD endOnCommand = 0;
  int activations = 0;
  int deactivations = 0;

  BOOL OnInitDialog() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnActivate() override;
  void OnDeactivate() override;

  HWND Window() const { return Handle(); }

 private:
  std::size_t next = 0;
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Pump();
  HWND FrameHandle() const { return frame->Handle(); }
  static RECT WindowRect(HWND hwnd);
  static RECT ClientRect(HWND hwnd);

  std::unique_ptr<Application> app;
  FrameWindow* frame = nullptr;  // owned by the application
};

}  // namespace framework_test

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
