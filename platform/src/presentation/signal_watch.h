#pragma once
// SIGINT and SIGTERM while the program runs. The handler only writes the signal's number
// into a pipe; a thread of ours reads it and does the real work outside signal context.
// Handlers and masks are not inherited by programs we start, so they keep the defaults.
#include <functional>
#include <thread>

namespace platform::host {

class SignalWatch {
 public:
  // Installs the handlers and starts the thread; `handler` runs on that thread.
  explicit SignalWatch(std::function<void(int)> handler);
  // Puts the previous handlers back and stops the thread.
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  bool Active() const { return active; }

 private:
  std::function<void(int)> onSignal;
  int wake[2] = {-1, -1};  // read end, write end
  int stop[2] = {-1, -1};
  bool active = false;
  std::thread thread;
};

}  // namespace platform::host
