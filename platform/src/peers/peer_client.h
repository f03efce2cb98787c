#pragma once
// The asking side: one request to one socket, and the window calls built on it. Windows
// of other programs are known here by proxy handles that never collide with this
// program's own; a proxy is forgotten once its program has gone or the window is no more.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/types.h"
#include "wire.h"

namespace platform::peers {

enum class Exchange {
  Answered,
  Gone,      // nobody there: the program has ended (a stale socket is removed)
  NoAnswer,  // no usable answer in time; the program may still be there
};

// Sends `request` to the socket at `path` and reads the reply. Checks that the listener
// runs as this user. With `handleSentMessages`, the calling thread handles messages sent
// to it while it waits.
Exchange Ask(const std::string& path, const wire::Request& request, wire::Reply& reply,
             bool handleSentMessages);

// The other programs' windows as this process sees them.
class RemoteWindowTable {
 public:
  static RemoteWindowTable& Instance();

  HWND Find(const char16_t* className, const char16_t* windowName);
  bool Send(HWND proxy, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  bool Post(HWND proxy, UINT message, WPARAM wParam, LPARAM lParam);
  bool SetForeground(HWND proxy);
  bool IsWindow(HWND proxy);

  // This program's own socket, which searches skip.
  void SetOwnSocket(const std::string& path);

 private:
  struct Target {
    std::string path;
    std::uint64_t window = 0;
  };
  std::optional<Target> Lookup(HWND proxy);
  HWND ProxyFor(const std::string& path, std::uint64_t window);
  void Forget(HWND proxy);
  // Sends a request about a proxied window; forgets the proxy when the window is gone.
  bool AskAbout(HWND proxy, wire::Request request, wire::Reply& reply, bool handleSent);

  std::mutex mutex;
  std::map<HWND, Target> targets;
  std::map<std::pair<std::string, std::uint64_t>, HWND> proxies;
  std::string ownSocket;
};

}  // namespace platform::peers
