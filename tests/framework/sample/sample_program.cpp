/*
 * Runs a small program of two modal screens whose state can be watched through Seen(). Entry
 * builds the application object and hands control to ApplicationMain. InitInstance creates the
 * frame window and then runs the main screen to its end, so the screens have come and gone before
 * it returns. The main screen opens the about screen from its own command handler, nesting one
 * modal run in another. Both attach their header in OnInitDialog and lay it out on WM_SIZE.
 */
#include "sample_program.h"

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/drawing_resources.h"
#include "framework/frame_window.h"
#include "framework/header_bar.h"
#include "platform/dialogs.h"
#include "platform/resources.h"
#include "platform/shell.h"
#include "sample_ids.h"

namespace sample {

// The one shared instance lasts for the whole process, so values from an earlier run stay until
// they are reset.
Observed& Seen() {
  static Observed observed;
  return observed;
}

namespace {

constexpr int kImageWidth = 18;

class AboutScreen : public ModalDialog {
 public:
  BOOL OnInitDialog() override {
    header.Attach(GetDlgItem(handle, IDC_ABOUT_TITLE), nullptr, 0, 0, GetDlgItem(handle, IDOK),
                  IDB_BUTTON, kImageWidth);
    CreateMenuBar(100);
    return InitFullScreen(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) {
      // The new width is the low word of lParam; sizes that arrive while FullScreenDone() is false
      // are not laid out.
      if (FullScreenDone()) header.Layout(LOWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  TwoButtonHeader header;
};

class MainScreen : public ModalDialog {
 public:
  BOOL OnInitDialog() override {
    header.Attach(GetDlgItem(handle, IDC_TITLE), GetDlgItem(handle, IDC_QUIT), IDB_BUTTON,
                  kImageWidth, GetDlgItem(handle, IDC_ON), IDB_BUTTON, kImageWidth,
                  GetDlgItem(handle, IDC_OFF), IDB_BUTTON, kImageWidth);
    CreateMenuBar(101);
    accelerators.Attach(LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_KEYS)));
    return InitFullScreen(SHIDIF_SIZEDLG | SHIDIF_SIPDOWN);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_SIZE:
        if (FullScreenDone()) header.Layout(LOWORD(static_cast<std::uintptr_t>(lParam)));
        return 0;
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDC_ON:
          case IDC_OFF:
            Switch(LOWORD(wParam) == IDC_ON);
            return 0;
          case IDM_ABOUT: {
            // DoModal returns only when the about screen has ended, so the flag brackets its run,
            // and the result is stored before the flag drops.
            Seen().aboutOpen = true;
            Seen().aboutRuns++;
            AboutScreen about;
            Seen().aboutResult = about.DoModal(this, IDD_ABOUT);
            Seen().aboutOpen = false;
            return 0;
          }
          case IDC_QUIT:
            Application::Current()->Quit(0);
            return 0;
          default:
            break;
        }
        break;
      default:
        break;
    }
    return ModalDialog::DialogProc(message, wParam, lParam);
  }

 private:
  void Switch(bool on) {
    Seen().on = on;
    // Just one of the two buttons is visible after a switch: turning on hides On and shows Off, so
    // the next tap reverses the state.
    ShowWindow(GetDlgItem(handle, IDC_ON), on ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(handle, IDC_OFF), on ? SW_SHOW : SW_HIDE);
    SetWindowText(GetDlgItem(handle, IDC_TITLE), on ? u"Sample: on" : u"Sample: off");
  }

  ThreeButtonHeader header;
};

class SampleApp : public Application {
 public:
  bool InitInstance() override {
    SHInitExtraControls();
    titleFont.Create(13, 1);
    SetTitleFont(&titleFont);
    auto* frame = new FrameWindow;
    SetMainFrame(frame);
    if (frame->CreateFrame(nullptr, u"Sample") == nullptr) return false;
    ShowWindow(frame->Handle(), ShowCommand());
    MainScreen screen;
    Seen().mainResult = screen.DoModal(nullptr, IDD_MAIN);
    DestroyWindow(frame->Handle());
    // The main screen has already ended here, so a normal run returns false just as a failed
    // CreateFrame does.
    return false;
  }
  int ExitInstance() override {
    int code = Application::ExitInstance();
    // The title font pointer is cleared while titleFont still exists, since the member is
    // destroyed together with the application object.
    SetTitleFont(nullptr);
    return code;
  }

 private:
  FontHandle titleFont;
};

}  // namespace

int Entry(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand) {
  // Not passed to ApplicationMain, yet it must live through that call: handlers reach the
  // application through Application::Current().
  SampleApp app;
  return ApplicationMain(instance, previous, commandLine, showCommand);
}

}  // namespace sample
