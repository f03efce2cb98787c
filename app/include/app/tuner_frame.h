#pragma once
// The tuner's top-level window "TwMainWnd". It owns what outlives any one screen: the
// capture engine and the bold title font, both reachable program-wide while it lives.
// Beyond the frame's usual work it starts the help viewer on WM_HELP and quits on the
// bare Quit command that other programs (or the desktop) send it.
#include "capture/capture_engine.h"
#include "framework/drawing_resources.h"
#include "framework/frame_window.h"

class TunerFrame : public FrameWindow {
 public:
  TunerFrame();
  ~TunerFrame() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CaptureEngine& Capture() { return capture; }

 private:
  CaptureEngine capture;
  FontHandle titleFont;
};

// The frame's capture engine, or null while no frame exists.
CaptureEngine* TheCaptureEngine();

// The help file the viewer opens; it is installed beside the program.
inline constexpr WCHAR kHelpFile[] = u"BrightmoorTonewise.htc";
