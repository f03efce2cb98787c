/*
 * Carries the program from its entry point to its exit code. The application object must exist
 * before ApplicationMain runs, because its constructor is what publishes it through Current();
 * with no such object the entry point returns 1. Start values are stored first, then
 * initialisation decides whether the message loop runs, and ExitInstance supplies the exit code in
 * both cases.
 */
#include "framework/application.h"

#include "framework/dialog.h"
#include "framework/frame_window.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

template <typename Char>
BasicApplication<Char>::BasicApplication() {
  current = this;
}

template <typename Char>
BasicApplication<Char>::~BasicApplication() {
  // Destroying an older object leaves a newer one's registration in place.
  if (current == this) current = nullptr;
}

template <typename Char>
bool BasicApplication<Char>::InitInstance() {
  return false;
}

template <typename Char>
int BasicApplication<Char>::ExitInstance() {
  // After Run the frame's window is gone, so its class can be unregistered along with the frame
  // object.
  delete mainFrame;
  mainFrame = nullptr;
  return 0;
}

template <typename Char>
int BasicApplication<Char>::Run() {
  MSG message{};
  // 0 is the quit message; -1 a failed retrieval, which ends the loop as well.
  while (GetMessage(&message, nullptr, 0, 0) > 0) {
    // Looked up again for each message, since dispatching one can open or end a screen.
    ModalDialog* top = mainFrame != nullptr ? mainFrame->ActiveDialog() : nullptr;
    HWND dialog = top != nullptr ? top->Handle() : nullptr;
    // A message IsDialogMessage accepts is already processed; dispatching it as well would handle
    // it twice.
    if (dialog != nullptr && IsWindow(dialog) && IsDialogMessage(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  if (mainFrame != nullptr && mainFrame->Handle() != nullptr && IsWindow(mainFrame->Handle()))
    DestroyWindow(mainFrame->Handle());
  return static_cast<int>(message.wParam);
}

template <typename Char>
void BasicApplication<Char>::Quit(int exitCode) {
  PostQuitMessage(exitCode);
}

template <typename Char>
void BasicApplication<Char>::SetStartValues(HINSTANCE instanceHandle, Char* commandLineText,
                                            int show) {
  instance = instanceHandle;
  commandLine = commandLineText;
  showCommand = show;
}

template class BasicApplication<WCHAR>;
template class BasicApplication<char>;

namespace {

template <typename Char>
int RunApplication(HINSTANCE instance, Char* commandLine, int showCommand) {
  BasicApplication<Char>* app = BasicApplication<Char>::Current();
  if (app == nullptr) return 1;
  app->SetStartValues(instance, commandLine, showCommand);
  if (app->InitInstance()) app->Run();
  return app->ExitInstance();
}

}  // namespace

int ApplicationMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand) {
  return RunApplication<WCHAR>(instance, commandLine, showCommand);
}

namespace narrow {
int ApplicationMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  return RunApplication<char>(instance, commandLine, showCommand);
}
}  // namespace narrow
