#pragma once
// The program's one application object and the program entry that drives it.
//
// Static initialisation constructs the program's application object (a class derived from
// Application), which records itself as the global application every framework class
// reaches. The entry then fills in what the system passed, runs InitInstance, Run when
// InitInstance asks for it, and returns ExitInstance's result as the exit code.
//
// The desktop launcher uses the same class over 8-bit text: narrow::Application.
#include "platform/types.h"

class FrameWindow;

template <typename Char>
class BasicApplication {
 public:
  BasicApplication();
  virtual ~BasicApplication();
  BasicApplication(const BasicApplication&) = delete;
  BasicApplication& operator=(const BasicApplication&) = delete;

  virtual bool InitInstance();
  // Deletes the main frame, if there is one; 0.
  virtual int ExitInstance();
  // The application message loop; the quit message's exit code.
  virtual int Run();
  // Posts the quit message.
  virtual void Quit(int exitCode);

  // The global application object, or null before one is constructed.
  static BasicApplication* Current() { return current; }

  HINSTANCE Instance() const { return instance; }
  int ShowCommand() const { return showCommand; }
  Char* CommandLine() const { return commandLine; }
  FrameWindow* MainFrame() const { return mainFrame; }
  void SetMainFrame(FrameWindow* frame) { mainFrame = frame; }
  bool IsClosing() const { return closing != 0; }
  void SetClosing(bool value) { closing = value ? TRUE : FALSE; }

  // What the entry does with the values the system passes.
  void SetStartValues(HINSTANCE instanceHandle, Char* commandLineText, int show);

 protected:
  HINSTANCE instance = nullptr;
  int showCommand = 0;
  FrameWindow* mainFrame = nullptr;  // owned: deleted by ExitInstance
  Char* commandLine = nullptr;       // not owned
  BOOL closing = FALSE;

 private:
  static inline BasicApplication* current = nullptr;
};

using Application = BasicApplication<WCHAR>;
namespace narrow {
using Application = BasicApplication<char>;
}

extern template class BasicApplication<WCHAR>;
extern template class BasicApplication<char>;

// The program entry: hand it to platform::RunProgram. Stores the start values in the
// global application object, runs InitInstance (then Run when it returns true) and returns
// ExitInstance's result. 1 when no application object exists.
int ApplicationMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);
namespace narrow {
int ApplicationMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
}
