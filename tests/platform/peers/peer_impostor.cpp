// A listener that answers anyone: whatever it is asked, it replies "done, window 1".
// Run as another user, it stands for a program that would pose as one of ours; it takes
// no notice of who connects, so only the asking side's own check can turn it away.
// Prints "ready" once it listens, and "asked" for every request it answers.
//
// usage: peer_impostor SOCKET-PATH
#include <poll.h>
#include <sys/socket.h>

#include <cstdio>

#include "socket_io.h"
#include "wire.h"

using namespace platform::peers;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int error = 0;
  Socket listener = Listen(argv[1], 8, error);
  if (!listener.Valid()) {
    std::printf("cannot listen: %d\n", error);
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  wire::Reply reply;
  reply.status = wire::Status::Done;
  reply.value = 1;
  const auto frame = wire::EncodeReply(reply);
  for (;;) {
    pollfd p{listener.Get(), POLLIN, 0};
    if (::poll(&p, 1, -1) < 0) continue;
    Socket s(::accept4(listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!s.Valid()) continue;
    // Any request at all: its header says how much follows.
    std::uint8_t header[wire::kHeaderSize];
    wire::Header h;
    if (ReadExact(s.Get(), header, sizeof header, platform::clock::Now() + 2000) != IoResult::Ok ||
        !wire::DecodeHeader(header, h)) {
      continue;
    }
    std::vector<std::uint8_t> payload(h.length);
    if (ReadExact(s.Get(), payload.data(), payload.size(), platform::clock::Now() + 2000) !=
        IoResult::Ok) {
      continue;
    }
    std::printf("asked\n");
    std::fflush(stdout);
    WriteAll(s.Get(), frame.data(), frame.size(), platform::clock::Now() + 2000);
  }
}
