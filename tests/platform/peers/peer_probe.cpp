// Connects to one listening socket and asks it for a "TwMainWnd" window, the way another
// program would. Prints one word: "answered" (a reply came), "dropped" (the connection
// was closed without one), "silent" (nothing within 5 s) or "unreachable ERRNO-TEXT".
//
// usage: peer_probe SOCKET-PATH
#include <cstdio>
#include <cstring>

#include "socket_io.h"
#include "wire.h"

using namespace platform::peers;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  Socket s;
  const ConnectResult connected = ConnectTo(argv[1], platform::clock::Now() + 2000, s);
  if (connected != ConnectResult::Connected) {
    std::printf("unreachable %d\n", static_cast<int>(connected));
    return 0;
  }
  wire::Request request;
  request.kind = wire::Kind::Find;
  request.hasClass = true;
  request.className = u"TwMainWnd";
  const auto frame = wire::EncodeRequest(request);
  WriteAll(s.Get(), frame.data(), frame.size(), platform::clock::Now() + 2000);
  std::uint8_t header[wire::kHeaderSize];
  switch (ReadExact(s.Get(), header, sizeof header, platform::clock::Now() + 5000)) {
    case IoResult::Ok:
      std::printf("answered\n");
      break;
    case IoResult::Closed:
      std::printf("dropped\n");
      break;
    default:
      std::printf("silent\n");
      break;
  }
  return 0;
}
