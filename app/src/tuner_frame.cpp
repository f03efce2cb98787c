#include "app/tuner_frame.h"

#include "app/app_ids.h"
#include "framework/application.h"
#include "platform/processes.h"

namespace {
CaptureEngine* currentEngine = nullptr;
}  // namespace

CaptureEngine* TheCaptureEngine() { return currentEngine; }

TunerFrame::TunerFrame() {
  currentEngine = &capture;
  titleFont.Create(13, FontHandle::kBold);
  SetTitleFont(&titleFont);
}

TunerFrame::~TunerFrame() {
  // The font goes first, then the engine (members in reverse order), then the class.
  SetTitleFont(nullptr);
  currentEngine = nullptr;
}

LRESULT TunerFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) {
    // One viewer per request; nobody waits for it and a failure is not worth a word.
    CreateProcess(u"PegHelp.exe", kHelpFile, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                  nullptr);
  } else if (message == WM_COMMAND && wParam == app_ids::kQuit) {
    if (Application* app = Application::Current()) app->Quit(0);
    return 0;
  }
  return FrameWindow::WindowProc(message, wParam, lParam);
}
