// DoModal of a full-screen screen, from the call until the dialog is on screen, laid out
// and painted, and then closed: the template is loaded, the dialog and its nine controls
// made, the shell's full-screen set-up and menu bar applied, the dialog moved over the
// frame and painted (UpdateWindow), then ended and its loop left. Anchor in the same run:
// the bare host calls for the same screen (CreateDialogIndirectParam, MoveWindow,
// ShowWindow, UpdateWindow, DestroyWindow) without the framework around them.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/frame_window.h"
#include "host/shell.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace {

constexpr UINT kScreen = 201;
constexpr UINT kPainted = WM_APP + 1;

// Lays itself out like a program screen, then ends once the first paint is done.
class FullScreen : public ModalDialog {
 public:
  BOOL OnInitDialog() override {
    CreateMenuBar(101);
    PostMessage(handle, kPainted, 0, 0);
    return InitFullScreen(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPainted) {
      UpdateWindow(handle);
      EndDialog(IDOK);
      return TRUE;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }
};

struct World {
  World() {
    platform::shell::Start();
    static WCHAR commandLine[] = u"";
    app.SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
    frame = new FrameWindow;
    app.SetMainFrame(frame);
    frame->CreateFrame(nullptr, u"Bench");
    ShowWindow(frame->Handle(), SW_SHOW);
  }
  Application app;
  FrameWindow* frame = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

void DrainMessages() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

INT_PTR PlainProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

void BM_DoModalFullScreen(benchmark::State& state) {
  World& world = TheWorld();
  FullScreen screen;
  for (auto _ : state) {
    int result = screen.DoModal(nullptr, kScreen);
    if (result != IDOK) state.SkipWithError("the screen did not open");
  }
  DrainMessages();
  (void)world;
}
BENCHMARK(BM_DoModalFullScreen)->Unit(benchmark::kMicrosecond);

void BM_HostCallsOnly(benchmark::State& state) {
  World& world = TheWorld();
  HINSTANCE instance = GetModuleHandle(nullptr);
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(kScreen), RT_DIALOG);
  const auto* dialogTemplate =
      static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(instance, found)));
  RECT client{};
  GetClientRect(world.frame->Handle(), &client);
  for (auto _ : state) {
    HWND dialog =
        CreateDialogIndirectParam(instance, dialogTemplate, world.frame->Handle(), &PlainProc, 0);
    MoveWindow(dialog, 0, 0, client.right, client.bottom, TRUE);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    DestroyWindow(dialog);
  }
  DrainMessages();
}
BENCHMARK(BM_HostCallsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"BM_DoModalFullScreen", "BM_HostCallsOnly"}});
  benchmark::Shutdown();
  return 0;
}
