#include "peer_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "request_handler.h"
#include "socket_folder.h"
#include "wire.h"

namespace platform::peers {
namespace {

constexpr int kBacklog = 16;

// Tells the peer, at regular intervals, that a request is still being handled, so that
// its reply time-out measures silence rather than the handler's running time.
class StillWorking {
 public:
  StillWorking(int fd, std::mutex& writeMutex, clock::Millis interval)
      : fd(fd), writeMutex(writeMutex), interval(interval), thread([this] { Run(); }) {}
  ~StillWorking() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = true;
    }
    wake.notify_all();
    thread.join();
  }
  StillWorking(const StillWorking&) = delete;
  StillWorking& operator=(const StillWorking&) = delete;

 private:
  void Run() {
    const std::vector<std::uint8_t> frame = wire::EncodeStillWorking();
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      const clock::Millis next = clock::Now() + interval;
      clock::WaitUntil(wake, lock, next, [this] { return done; });
      if (done) return;
      std::lock_guard<std::mutex> writing(writeMutex);
      if (WriteAll(fd, frame.data(), frame.size(), clock::Now() + interval) != IoResult::Ok) return;
    }
  }

  const int fd;
  std::mutex& writeMutex;
  const clock::Millis interval;
  std::mutex mutex;
  std::condition_variable wake;
  bool done = false;
  std::thread thread;
};

// One request frame; false when it is malformed, too long, cut short or late.
bool ReadRequest(int fd, clock::Millis deadline, wire::Request& request) {
  std::uint8_t header[wire::kHeaderSize];
  wire::Header h;
  if (ReadExact(fd, header, sizeof header, deadline) != IoResult::Ok) return false;
  if (!wire::DecodeHeader(header, h) || !wire::IsRequestKind(h.kind)) return false;
  std::vector<std::uint8_t> payload(h.length);
  if (ReadExact(fd, payload.data(), payload.size(), deadline) != IoResult::Ok) return false;
  return wire::DecodeRequestPayload(h.kind, payload.data(), payload.size(), request);
}

}  // namespace

std::unique_ptr<PeerServer> PeerServer::Start(const std::string& folder, std::string& reason) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  Socket wakeRead(pipeFds[0]);
  Socket wakeWrite(pipeFds[1]);
  // A name that is taken (however unlikely) is simply not ours: pick another.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string path = folder + "/" + NewSocketName();
    if (!FitsSocketAddress(path)) {
      reason = folder + ": path too long for a socket";
      return nullptr;
    }
    int error = 0;
    Socket listener = Listen(path, kBacklog, error);
    if (listener.Valid()) {
      std::unique_ptr<PeerServer> server(
          new PeerServer(path, std::move(listener), std::move(wakeRead), std::move(wakeWrite)));
      server->acceptor = std::thread([s = server.get()] { s->AcceptLoop(); });
      return server;
    }
    if (error != EADDRINUSE) {
      reason = path + ": " + std::strerror(error);
      return nullptr;
    }
  }
  reason = folder + ": no free socket name";
  return nullptr;
}

PeerServer::PeerServer(std::string path, Socket listener, Socket wakeRead, Socket wakeWrite)
    : path(std::move(path)),
      user(::geteuid()),
      listener(std::move(listener)),
      wakeRead(std::move(wakeRead)),
      wakeWrite(std::move(wakeWrite)) {
  struct stat st;
  if (::lstat(this->path.c_str(), &st) == 0) {
    device = st.st_dev;
    inode = st.st_ino;
  }
}

PeerServer::~PeerServer() {
  // Remove the name first, so nobody new finds us; only if it is still our socket.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode) {
    ::unlink(path.c_str());
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite.Get(), &byte, 1);
  if (acceptor.joinable()) acceptor.join();
  std::unique_lock<std::mutex> lock(mutex);
  // Connections still being read or written end now; one whose message is being handled
  // ends when its handler returns (a window whose thread has ended answers at once).
  for (int fd : open) ::shutdown(fd, SHUT_RDWR);
  finished.wait(lock, [this] { return open.empty(); });
}

void PeerServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listener.Get(), POLLIN, 0}, {wakeRead.Get(), POLLIN, 0}};
    const int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    Socket connection(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!connection.Valid()) {
      if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        ::poll(nullptr, 0, 50);  // out of resources: let them come back rather than spin
        continue;
      }
      return;
    }
    Admit(std::move(connection));
  }
}

void PeerServer::Admit(Socket connection) {
  uid_t peer = 0;
  // Another user's program is shown the door without a word.
  if (!PeerUser(connection.Get(), peer) || peer != user) return;
  const int fd = connection.Get();
  std::uint64_t arrival;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (stopping) return;
    if (waiting.size() >= kMaxWaiting) {
      // Its thread sees the connection end and leaves.
      ::shutdown(waiting.begin()->second, SHUT_RDWR);
      waiting.erase(waiting.begin());
    }
    arrival = ++arrivals;
    waiting.emplace(arrival, fd);
    open.insert(fd);
  }
  connection.Release();  // Serve closes it
  // Counted in `open`; the destructor waits for the thread to leave before `this` goes.
  std::thread([this, fd, arrival] { Serve(fd, arrival); }).detach();
}

void PeerServer::Serve(int fd, std::uint64_t arrival) {
  bool handle = false;
  {
    const Timeouts timeouts = CurrentTimeouts();
    const clock::Millis deadline = clock::Now() + timeouts.request;
    wire::Request request;
    // Anything but a whole, well-formed request in time is dropped with its connection;
    // the peer learns nothing more.
    handle = ReadRequest(fd, deadline, request);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Closed to make room for a newer connection while it waited: drop it.
      if (waiting.erase(arrival) == 0) handle = false;
      if (handle && handling >= kMaxHandling) handle = false;
      if (handle) ++handling;
    }
    if (handle) {
      std::mutex writeMutex;
      wire::Reply reply;
      if (MayTakeLong(request)) {
        StillWorking beat(fd, writeMutex, timeouts.stillWorking);
        reply = HandleRequest(request);
      } else {
        reply = HandleRequest(request);
      }
      const std::vector<std::uint8_t> frame = wire::EncodeReply(reply);
      std::lock_guard<std::mutex> writing(writeMutex);
      WriteAll(fd, frame.data(), frame.size(), clock::Now() + timeouts.reply);
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (handle) --handling;
  open.erase(fd);
  ::close(fd);
  finished.notify_all();
}

}  // namespace platform::peers
