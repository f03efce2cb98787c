#pragma once
// A recording window class for the window-system tests. Every message a test window gets
// goes into one shared log (in arrival order, from any thread); a test can give a window a
// handler that answers some messages itself.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/activity.h"
#include "host/clock.h"
#include "platform/windows.h"

namespace tw_test {

struct Entry {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
};

class MessageLog {
 public:
  void Add(const Entry& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(e);
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
  }
  std::vector<Entry> All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
  }
  // The entries of the given messages only (all windows), in order.
  std::vector<Entry> Only(std::initializer_list<UINT> messages) const {
    std::vector<Entry> out;
    for (const Entry& e : All()) {
      for (UINT m : messages) {
        if (e.message == m) out.push_back(e);
      }
    }
    return out;
  }
  int Count(HWND hwnd, UINT message) const {
    int n = 0;
    for (const Entry& e : All()) n += (e.hwnd == hwnd && e.message == message) ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

MessageLog& Log();

// What a test window does with a message: a result, or nothing for DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Passed as the creation parameter; the class procedure keeps it in GWL_USERDATA.
struct Behaviour {
  Handler handler;
};

LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

inline HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x4000}); }
inline const char16_t* TestClass() { return u"TwTestWindow"; }

// Registers the test class once (white background brush unless told otherwise).
void RegisterTestClass();

// Base fixture: a clean log, and every window it made destroyed afterwards, the thread's
// queue drained, real time and host focus restored.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0,
            Behaviour* behaviour = nullptr, const char16_t* title = u"");
  HWND Top(int x = 0, int y = 0, int w = 100, int h = 100, Behaviour* b = nullptr) {
    return Make(WS_VISIBLE, x, y, w, h, nullptr, 0, b);
  }
  HWND Child(HWND parent, int id, int x, int y, int w, int h, Behaviour* b = nullptr,
             DWORD extraStyle = WS_VISIBLE) {
    return Make(WS_CHILD | extraStyle, x, y, w, h, parent, id, b);
  }
  // A behaviour owned by the fixture; its handler is dropped before the fixture destroys
  // the windows, so handlers may capture the test's locals.
  Behaviour* On(Handler handler) {
    behaviours_.push_back(std::make_unique<Behaviour>(Behaviour{std::move(handler)}));
    return behaviours_.back().get();
  }
  // Takes and dispatches whatever is waiting, WM_PAINT included, until nothing is left.
  static void Pump();

  std::vector<HWND> made_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

constexpr UINT kStop = WM_APP + 99;

// Runs `step` until it says what another thread brings about has happened; false when it
// has not within a generous while, the failure guard for a broken host.
template <class Step>
bool Eventually(Step step) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!step()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

// Until every thread counted among the program's (activity.h) is blocked in a host wait
// with nothing ready; the limit only guards against a broken host.
inline bool Quiet() { return platform::activity::WaitUntilQuiet(std::chrono::seconds(30)); }

// A thread that owns one window and runs the usual message loop until kStop arrives.
class Worker {
 public:
  explicit Worker(Behaviour* behaviour, DWORD style = 0, RECT at = RECT{0, 0, 10, 10}) {
    std::promise<void> ready;
    auto started = ready.get_future();
    thread_ = std::thread([this, behaviour, style, at, &ready] {
      id_ = std::this_thread::get_id();
      hwnd_ = CreateWindowEx(0, TestClass(), u"", style, at.left, at.top, at.right - at.left,
                             at.bottom - at.top, nullptr, nullptr, TestInstance(), behaviour);
      ready.set_value();
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != kStop) {
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      DestroyWindow(hwnd_);
    });
    started.wait();
  }
  ~Worker() {
    PostMessage(hwnd_, kStop, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  std::thread::id id() const { return id_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
  std::thread::id id_;
};

}  // namespace tw_test
