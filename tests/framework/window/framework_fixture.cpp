/*
 * Sets up a headless screen, shell, application and frame for each test and takes them down again,
 * and provides a modal dialog driven by a script. The dialog's first kStep message is posted
 * during its initialisation, and each later one when the step before has returned, so the steps
 * run inside the dialog's own loop. Its overrides record what arrives and then, unless a step or
 * endOnCommand has dealt with it, pass it on to ModalDialog.
 */
#include "framework_fixture.h"

#include "host/clock.h"
#include "host/shell.h"
#include "host/windows.h"
#include "platform/resources.h"
#include "platform/shell.h"

namespace framework_test {

BOOL ScriptedDialog::OnInitDialog() {
  next = 0;
  if (onInit) onInit(*this);
  if (!steps.empty()) PostMessage(Handle(), kStep, 0, 0);
  return ModalDialog::OnInitDialog();
}

INT_PTR ScriptedDialog::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  messages.push_back(message);
  if (message == kStep) {
    if (next < steps.size()) {
      // The next step is posted once this one is over, so that a nested loop running
      // inside this step cannot take it.
      Step step = steps[next++];
      // Runs a copy, with next already moved on, so a step may change steps without pulling the
      // running function away.
      step(*this);
      if (next < steps.size() && Handle() != nullptr) PostMessage(Handle(), kStep, 0, 0);
    }
    return TRUE;
  }
  if (message == WM_COMMAND) {
    commands.emplace_back(wParam, lParam);
    if (endOnCommand != 0 && LOWORD(wParam) == endOnCommand) {
      EndDialog(endOnCommand);
      return TRUE;
    }
  }
  return ModalDialog::DialogProc(message, wParam, lParam);
}

void ScriptedDialog::OnActivate() {
  ++activations;
  ModalDialog::OnActivate();
}

void ScriptedDialog::OnDeactivate() {
  ++deactivations;
  ModalDialog::OnDeactivate();
}

void FrameworkTest::SetUp() {
  platform::clock::UseManualTime(0);
  ASSERT_TRUE(platform::windows::SetScreenSize(240, 320));
  ASSERT_TRUE(platform::shell::Start());
  app = std::make_unique<Application>();
  static WCHAR commandLine[] = u"";
  app->SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
  frame = new FrameWindow;
  app->SetMainFrame(frame);
  ASSERT_NE(frame->CreateFrame(nullptr, u"Framework"), nullptr);
  ShowWindow(frame->Handle(), SW_SHOW);
  Pump();
}

void FrameworkTest::TearDown() {
  // A test may have closed the frame already. The application owns the frame object, so this comes
  // before app.reset().
  if (frame->Handle() != nullptr && IsWindow(frame->Handle())) DestroyWindow(frame->Handle());
  app->ExitInstance();
  app.reset();
  platform::shell::Stop();
  // Messages left over, WM_QUIT included, would otherwise reach the next test.
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::UseRealTime();
}

void FrameworkTest::Pump() {
  MSG m;
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

RECT FrameworkTest::WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT FrameworkTest::ClientRect(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

}  // namespace framework_test
