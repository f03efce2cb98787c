#pragma once
// The listening side: accepts connections on one socket, refuses peers of other users,
// reads one request per connection within the request time-out, answers it on a thread
// of its own (so a slow SendMessage holds up nobody else) and closes the connection.
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "host/peers.h"
#include "socket_io.h"

namespace platform::peers {

class PeerServer final : public Endpoint {
 public:
  // Listens on a fresh socket in `folder`. Null and a reason when it cannot.
  static std::unique_ptr<PeerServer> Start(const std::string& folder, std::string& reason);
  ~PeerServer() override;

  const std::string& Path() const override { return path; }

 private:
  PeerServer(std::string path, Socket listener, Socket wakeRead, Socket wakeWrite);
  void AcceptLoop();
  void Admit(Socket connection);
  void Serve(int fd, std::uint64_t arrival);

  // Connections whose request has not yet arrived. When this many wait, the oldest of
  // them is closed to make room: a program that connects sends its request at once, so
  // the oldest silent ones are the ones least likely to be real, and a crowd of idle
  // connections cannot keep a new one out.
  static constexpr std::size_t kMaxWaiting = 16;
  // Requests being handled at once; more are closed unanswered.
  static constexpr std::size_t kMaxHandling = 16;

  const std::string path;
  const uid_t user;
  Socket listener;
  Socket wakeRead;
  Socket wakeWrite;
  dev_t device = 0;
  ino_t inode = 0;
  std::thread acceptor;

  std::mutex mutex;
  std::condition_variable finished;
  bool stopping = false;
  std::set<int> open;                    // connections being served
  std::map<std::uint64_t, int> waiting;  // connections not yet past their request, by arrival
  std::uint64_t arrivals = 0;
  std::size_t handling = 0;
};

}  // namespace platform::peers
