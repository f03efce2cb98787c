#pragma once
// Unix stream sockets with every wait bounded by a deadline on the host clock. All
// sockets here are non-blocking; waiting is done with poll in short slices so that the
// host clock (which tests may drive by hand) decides when time is up.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "host/clock.h"

namespace platform::peers {

// Owns one descriptor.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd(fd) {}
  ~Socket() { Reset(); }
  Socket(Socket&& other) noexcept : fd(other.fd) { other.fd = -1; }
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  int Get() const { return fd; }
  bool Valid() const { return fd >= 0; }
  void Reset(int replacement = -1);
  // Gives the descriptor up without closing it.
  int Release() {
    const int released = fd;
    fd = -1;
    return released;
  }

 private:
  int fd = -1;
};

enum class IoResult { Ok, Closed, TimedOut, Failed };

// Reads exactly `size` bytes. Closed when the peer ends the stream first. `whileWaiting`,
// when given, runs between poll slices (the caller's chance to handle its own messages).
IoResult ReadExact(int fd, void* data, std::size_t size, clock::Millis deadline,
                   const std::function<void()>& whileWaiting = {});
IoResult WriteAll(int fd, const void* data, std::size_t size, clock::Millis deadline);

enum class ConnectResult {
  Connected,
  NoListener,  // a socket file nobody listens on: left by a program that died
  Missing,     // no such file (any more)
  TimedOut,    // the listener did not take the connection in time
  Failed,
};
ConnectResult ConnectTo(const std::string& path, clock::Millis deadline, Socket& out);

// The user id of the process at the other end, as the kernel recorded it.
bool PeerUser(int fd, uid_t& user);

// A listening socket at `path` (which must not exist); errno value in `error`.
Socket Listen(const std::string& path, int backlog, int& error);

// True when `path` fits a socket address.
bool FitsSocketAddress(const std::string& path);

}  // namespace platform::peers
