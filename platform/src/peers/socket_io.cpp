/*
 * Connects, listens, reads and writes on non-blocking Unix sockets, giving up when a deadline on
 * the host clock has passed. ReadExact and WriteAll try the system call first and turn to WaitFor
 * only when it would block. WaitFor sleeps in slices taken from NextSlice and looks at the clock
 * again before each one. Deadlines are points in time, not durations, so partial progress or a
 * retry does not extend them.
 */
#include "socket_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::peers {
namespace {

// Real time between looks at the host clock while waiting on a descriptor.
constexpr clock::Millis kSlice = 20;

// How long the next poll may sleep; -1 once the deadline has passed.
int NextSlice(clock::Millis deadline) {
  // Callers must test for -1 before they poll, since poll takes a negative time-out as a wait
  // without end. With 300 ms left the slice is 20, with 5 ms left it is 5. A manual clock can jump
  // at any moment, so it is looked at every 2 ms.
  const clock::Millis left = deadline - clock::Now();
  if (left <= 0) return -1;
  if (clock::IsManual()) return 2;
  return static_cast<int>(std::min(left, kSlice));
}

// Waits until `fd` is ready for `events`; false when the deadline passes first.
bool WaitFor(int fd, short events, clock::Millis deadline,
             const std::function<void()>& whileWaiting) {
  for (;;) {
    const int slice = NextSlice(deadline);
    if (slice < 0) return false;
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, slice);
    // Hang-ups and errors count as ready too; the caller's next call on the descriptor finds out
    // which it was.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return true;  // the next read or write reports it
    // Reached after a slice that ran out and after a signal; the loop then works out the remaining
    // time afresh.
    if (whileWaiting) whileWaiting();
  }
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  if (!FitsSocketAddress(path)) return false;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The extra byte is the terminating zero, for which FitsSocketAddress has made sure there is
  // room.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the descriptor and then lose it.
  if (this != &other) {
    Reset(other.fd);
    other.fd = -1;
  }
  return *this;
}

void Socket::Reset(int replacement) {
  if (fd >= 0) ::close(fd);
  fd = replacement;
}

IoResult ReadExact(int fd, void* data, std::size_t size, clock::Millis deadline,
                   const std::function<void()>& whileWaiting) {
  auto* out = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  // A size of zero returns Ok without touching the socket, which is how a frame with no payload is
  // read.
  while (done < size) {
    const ssize_t n = ::recv(fd, out + done, size - done, 0);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // Also returned when the stream ends part-way, so `data` may then hold an incomplete piece.
    if (n == 0) return IoResult::Closed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return errno == ECONNRESET ? IoResult::Closed : IoResult::Failed;
    }
    // The deadline is looked at only when nothing is there to read; bytes that have already
    // arrived are still taken.
    if (!WaitFor(fd, POLLIN, deadline, whileWaiting)) return IoResult::TimedOut;
  }
  return IoResult::Ok;
}

IoResult WriteAll(int fd, const void* data, std::size_t size, clock::Millis deadline) {
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    // No SIGPIPE for a peer that has gone: the error is enough.
    const ssize_t n = ::send(fd, in + done, size - done, MSG_NOSIGNAL);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EPIPE || errno == ECONNRESET) return IoResult::Closed;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return IoResult::Failed;
    if (!WaitFor(fd, POLLOUT, deadline, {})) return IoResult::TimedOut;
  }
  return IoResult::Ok;
}

ConnectResult ConnectTo(const std::string& path, clock::Millis deadline, Socket& out) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return ConnectResult::Failed;
  // Each attempt uses a new socket; the previous one is closed when `s` goes out of scope.
  for (;;) {
    Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!s.Valid()) return ConnectResult::Failed;
    if (::connect(s.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      out = std::move(s);
      return ConnectResult::Connected;
    }
    const int error = errno;
    switch (error) {
      case ECONNREFUSED:
        return ConnectResult::NoListener;
      case ENOENT:
        return ConnectResult::Missing;
      case EINPROGRESS: {
        if (!WaitFor(s.Get(), POLLOUT, deadline, {})) return ConnectResult::TimedOut;
        // Writable only means that the attempt has ended. SO_ERROR tells whether it succeeded.
        int soError = 0;
        socklen_t length = sizeof soError;
        if (::getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, &soError, &length) != 0 || soError != 0) {
          return soError == ECONNREFUSED ? ConnectResult::NoListener : ConnectResult::Failed;
        }
        out = std::move(s);
        return ConnectResult::Connected;
      }
      case EAGAIN:
      case EINTR: {
        // The listener's queue is full: it is alive but busy. Try again shortly.
        const int slice = NextSlice(deadline);
        if (slice < 0) return ConnectResult::TimedOut;
        ::poll(nullptr, 0, slice);
        continue;
      }
      default:
        return ConnectResult::Failed;
    }
  }
}

bool PeerUser(int fd, uid_t& user) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  if (length != sizeof credentials) return false;
  user = credentials.uid;
  return true;
}

Socket Listen(const std::string& path, int backlog, int& error) {
  error = 0;
  sockaddr_un address;
  if (!MakeAddress(path, address)) {
    // No system call has failed at this point, so errno has nothing to offer and the value is set
    // by hand.
    error = ENAMETOOLONG;
    return Socket();
  }
  Socket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!s.Valid() ||
      ::bind(s.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // PeerServer::Start depends on this value: EADDRINUSE makes it try another name, anything else
    // makes it give up.
    error = errno;
    return Socket();
  }
  // The folder already keeps others out; the socket itself says the same.
  ::chmod(path.c_str(), 0600);
  if (::listen(s.Get(), backlog) != 0) {
    // Saved before the unlink, which may change errno. The name made by bind has to be removed
    // separately because closing the socket leaves it in the folder.
    error = errno;
    ::unlink(path.c_str());
    return Socket();
  }
  return s;
}

bool FitsSocketAddress(const std::string& path) {
  // Strictly less, to leave a byte for the terminating zero: with Linux's 108-byte sun_path the
  // longest path is 107 bytes.
  return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path);
}

}  // namespace platform::peers
