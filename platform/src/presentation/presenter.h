#pragma once
// The desktop window that shows the handheld screen, magnified by a whole factor: the
// mouse is the stylus, the keyboard the keys, the window's focus the program's
// activation, its close button a close request, and resizing it resizes the screen.
// It lives on the main thread, where the video library wants it, and sleeps until the
// screen changes or the desktop has something for it.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "host/surface.h"
#include "platform/types.h"
#include "program_thread.h"

namespace platform::host {

class Presenter {
 public:
  // Opens the window at `zoom` (0: fit to the desktop). Null, with the reason on stderr,
  // when there is no real display to show it on.
  static std::unique_ptr<Presenter> Open(int zoom);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows the screen and passes input on until `program` has ended. Main thread only.
  void Run(const ProgramThread& program);

  // From any thread: the screen changed (also looks whether the foreground program's
  // title changed, which may wait for that program's thread: not from the main thread).
  void ScreenChanged();
  // From any thread: look at the program again (it may have ended).
  void Wake();

 private:
  // What a wake-up event asks for (its code).
  static constexpr Sint32 kFrame = 0;
  static constexpr Sint32 kRaise = 1;

  Presenter(SDL_Window* window, int zoom, Uint32 wakeEvent);
  static void Push(Uint32 type, Sint32 what);
  void Handle(const SDL_Event& e);
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void HandleKey(const SDL_KeyboardEvent& e);
  void ReleaseHeldKeys();
  // The whole window is drawn again at the next frame (exposed, resized, shown).
  void RedrawAll();
  // Brings the desktop up to date with the screen: only the part that changed.
  void Draw();
  void SetIcon();

  SDL_Window* window;
  int zoom;
  Uint32 wakeEvent;
  bool frameDue = true;
  bool wholeWindowDue = true;
  Surface magnified;   // scratch for windows whose pixels differ from the screen's
  POINT origin{0, 0};  // where the screen's top left pixel lies in the window
  bool stylusDown = false;
  std::set<int> heldKeys;

  std::mutex titleMutex;  // guards the two below; the watch thread writes them
  HWND titleOwner = nullptr;
  std::string title;
  std::string shownTitle;
};

}  // namespace platform::host
