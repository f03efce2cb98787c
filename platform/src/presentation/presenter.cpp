#include "presenter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "close_requests.h"
#include "host/drawing.h"
#include "host/shell.h"
#include "host/utf.h"
#include "host/windows.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"
#include "scaling.h"
#include "sdl_keys.h"

namespace platform::host {
namespace {

namespace win = platform::windows;

constexpr const char* kDefaultTitle = "Tonewise";
constexpr WORD kProgramIconId = 102;
// The longest the main thread sleeps without looking whether the program has ended; the
// program's end also wakes it at once.
constexpr int kWakeCheckMs = 500;

// Whether a surface's pixels are 32-bit 0x00RRGGBB, as the screen's are.
bool HoldsScreenPixels(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
         s->pitch % 4 == 0;
}

// Drivers that make a window nobody can see. They are used only when asked for by name.
bool InvisibleDriver(const char* name) {
  return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

}  // namespace

std::unique_ptr<Presenter> Presenter::Open(int zoom) {
  // The window's pixels go through the library's plain window surface. Left to itself it
  // would put them through a 3D-accelerated renderer, which loads the whole OpenGL stack
  // (on a desktop without a graphics card, a software rasteriser and a compiler): many
  // times the memory and processor time of the tuner, for a small screen that changes a
  // few rectangles at a time. The environment cannot ask for it back.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tonewise: no window (%s); running headless\n", SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (InvisibleDriver(driver) &&
      !(asked != nullptr && driver != nullptr && std::strcmp(asked, driver) == 0)) {
    std::fprintf(stderr, "tonewise: no display reachable; running headless\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  const std::shared_ptr<Surface> screen = win::Screen();
  if (zoom <= 0) {
    SDL_Rect usable{0, 0, screen->width, screen->height};
    SDL_GetDisplayUsableBounds(0, &usable);
    zoom = FitZoom(usable.w, usable.h, screen->width, screen->height);
  }
  SDL_Window* window =
      SDL_CreateWindow(kDefaultTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       screen->width * zoom, screen->height * zoom, SDL_WINDOW_RESIZABLE);
  const Uint32 wake = SDL_RegisterEvents(1);
  if (window == nullptr || wake == static_cast<Uint32>(-1)) {
    std::fprintf(stderr, "tonewise: cannot open a window (%s); running headless\n", SDL_GetError());
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // Never smaller than one whole handheld screen, so that no part of the layout is ever
  // cut off; larger windows give the programs a larger screen.
  SDL_SetWindowMinimumSize(window, screen->width * zoom, screen->height * zoom);
  std::unique_ptr<Presenter> p(new Presenter(window, zoom, wake));
  p->SetIcon();
  // Another program (a second start of this one, say) brings ours to the front.
  // The hook holds no pointer to us: it may still run on another thread while we go.
  win::SetForegroundRequestHook([wake](HWND) { Push(wake, kRaise); });
  return p;
}

Presenter::Presenter(SDL_Window* window, int zoom, Uint32 wakeEvent)
    : window(window), zoom(zoom), wakeEvent(wakeEvent) {}

Presenter::~Presenter() {
  win::SetForegroundRequestHook({});
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With nothing else of the library in use (sound capture has its own subsystem), shut
  // it down entirely: only that lets go of its desktop-bus connection.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Presenter::SetIcon() {
  HANDLE image =
      LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(kProgramIconId), IMAGE_ICON, 32, 32, 0);
  if (image == nullptr) return;  // a program without an icon keeps the desktop's default
  HICON icon = static_cast<HICON>(image);
  Surface argb;
  if (platform::drawing::IconImage(icon, &argb) && argb.width > 0 && argb.height > 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        argb.pixels.data(), argb.width, argb.height, 32, argb.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (s != nullptr) {
      SDL_SetWindowIcon(window, s);
      SDL_FreeSurface(s);
    }
  }
  DestroyIcon(icon);
}

void Presenter::Wake() { Push(wakeEvent, kFrame); }

void Presenter::Push(Uint32 type, Sint32 what) {
  SDL_Event e{};
  e.type = type;
  e.user.code = what;
  SDL_PushEvent(&e);
}

void Presenter::ScreenChanged() {
  // The desktop title follows the foreground program. Its text is asked for only when
  // another window comes to the front, since asking waits for the program's thread.
  HWND front = GetForegroundWindow();
  if (front != nullptr) {
    bool ask = false;
    {
      std::lock_guard<std::mutex> lock(titleMutex);
      ask = front != titleOwner;
    }
    if (ask) {
      WCHAR text[256] = {};
      const int n = GetWindowText(front, text, 256);
      std::lock_guard<std::mutex> lock(titleMutex);
      titleOwner = front;
      if (n > 0) title = Utf8FromUtf16(std::u16string_view(text, static_cast<std::size_t>(n)));
    }
  }
  Wake();
}

void Presenter::Run(const ProgramThread& program) {
  while (!program.Ended()) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, kWakeCheckMs) == 0) continue;
    do {
      Handle(e);
    } while (SDL_PollEvent(&e) != 0);
    {
      std::lock_guard<std::mutex> lock(titleMutex);
      if (!title.empty() && title != shownTitle) {
        shownTitle = title;
        SDL_SetWindowTitle(window, shownTitle.c_str());
      }
    }
    if (frameDue) Draw();
  }
  ReleaseHeldKeys();
}

void Presenter::Handle(const SDL_Event& e) {
  if (e.type == wakeEvent) {
    if (e.user.code == kRaise) {
      SDL_RestoreWindow(window);
      SDL_RaiseWindow(window);
    }
    frameDue = true;
    return;
  }
  switch (e.type) {
    case SDL_QUIT:
      ProcessCloseRequests().Request();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        const POINT p = ScreenPointForWindow(e.button.x, e.button.y, zoom, origin);
        stylusDown = true;
        win::InjectMouse(win::MouseKind::Down, p.x, p.y);
      }
      break;
    case SDL_MOUSEMOTION:
      // A stylus touches the screen or is nowhere: only a pressed one moves.
      if (stylusDown) {
        const POINT p = ScreenPointForWindow(e.motion.x, e.motion.y, zoom, origin);
        win::InjectMouse(win::MouseKind::Move, p.x, p.y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && stylusDown) {
        const POINT p = ScreenPointForWindow(e.button.x, e.button.y, zoom, origin);
        stylusDown = false;
        win::InjectMouse(win::MouseKind::Up, p.x, p.y);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e.key);
      break;
    default:
      break;
  }
}

void Presenter::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      ProcessCloseRequests().Request();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      win::SetHostFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys still held would stay down for the program forever.
      ReleaseHeldKeys();
      win::SetHostFocus(false);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const SIZE wanted = ScreenSizeForWindow(e.data1, e.data2, zoom);
      const std::shared_ptr<Surface> screen = win::Screen();
      if (wanted.cx != screen->width || wanted.cy != screen->height) {
        if (win::SetScreenSize(wanted.cx, wanted.cy)) platform::shell::ScreenSizeChanged();
      }
      RedrawAll();
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      RedrawAll();
      break;
    default:
      break;
  }
}

void Presenter::HandleKey(const SDL_KeyboardEvent& e) {
  const int vk = VirtualKeyForSdl(e.keysym.sym);
  if (vk == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  if (vk == VK_F1) {
    if (down && e.repeat == 0) win::PostToForeground(WM_HELP, 0, 0);
    return;
  }
  if (down) {
    heldKeys.insert(vk);
  } else if (heldKeys.erase(vk) == 0) {
    return;  // pressed before the window had the focus: the program never saw it go down
  }
  win::InjectKey(vk, down);
}

void Presenter::ReleaseHeldKeys() {
  for (int vk : heldKeys) win::InjectKey(vk, false);
  heldKeys.clear();
  if (stylusDown) {
    stylusDown = false;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    const POINT p = ScreenPointForWindow(x, y, zoom, origin);
    win::InjectMouse(win::MouseKind::Up, p.x, p.y);
  }
}

void Presenter::RedrawAll() {
  frameDue = true;
  wholeWindowDue = true;
}

void Presenter::Draw() {
  frameDue = false;
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  // Only what changed since the last frame goes to the desktop: the tuner changes a few
  // small rectangles ten times a second. The screen is read under its own lock, which
  // the program's paints wait for meanwhile, so it is magnified and let go at once.
  bool drawnAny = false;
  SDL_Rect drawn{0, 0, 0, 0};
  SDL_Surface* source = nullptr;
  win::DrawScreenChanges([&](const Surface& screen, const RECT& changed) {
    const POINT topLeft = ScreenOrigin(target->w, target->h, screen.width, screen.height, zoom);
    if (topLeft.x != origin.x || topLeft.y != origin.y) wholeWindowDue = true;
    origin = topLeft;
    const RECT whole{0, 0, screen.width, screen.height};
    if (HoldsScreenPixels(target) && SDL_LockSurface(target) == 0) {
      // The usual case: the window's pixels are the screen's own format. What the window
      // shows is compared with the screen (a control repaints all of itself when a
      // needle moves), and what differs is magnified straight into the window.
      const PixelView view{static_cast<std::uint32_t*>(target->pixels), target->w, target->h,
                           target->pitch / 4};
      if (wholeWindowDue) {
        // What the screen does not cover (the rest of a window that is not a whole
        // multiple of the zoom, or larger than the screen) is a black border.
        SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      }
      const RECT area =
          wholeWindowDue ? whole : DifferingArea(screen, changed, zoom, view, topLeft);
      const RECT r = MagnifyInto(screen, area, zoom, view, topLeft.x + area.left * zoom,
                                 topLeft.y + area.top * zoom);
      SDL_UnlockSurface(target);
      drawn = SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
      drawnAny = drawn.w > 0 || wholeWindowDue;
      return;
    }
    const RECT area = wholeWindowDue ? whole : changed;
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (wholeWindowDue) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    drawnAny = true;
    MagnifyArea(screen, area, zoom, magnified);
    source = SDL_CreateRGBSurfaceWithFormatFrom(magnified.pixels.data(), magnified.width,
                                                magnified.height, 32, magnified.width * 4,
                                                SDL_PIXELFORMAT_RGB888);
    drawn = SDL_Rect{topLeft.x + area.left * zoom, topLeft.y + area.top * zoom, magnified.width,
                     magnified.height};
  });
  if (!drawnAny) return;
  if (source != nullptr) {
    SDL_BlitSurface(source, nullptr, target, &drawn);  // leaves the clipped part in `drawn`
    SDL_FreeSurface(source);
  }
  const SDL_Rect whole{0, 0, target->w, target->h};
  SDL_UpdateWindowSurfaceRects(window, wholeWindowDue ? &whole : &drawn, 1);
  wholeWindowDue = false;
}

}  // namespace platform::host
