#pragma once
// Windows of other programs of the same user: FindWindow, SendMessage, PostMessage,
// SetForegroundWindow and IsWindow reach a top-level window of another running program
// through a Unix stream socket that program listens on.
//
// Every running program that owns top-level windows listens on one socket in a private
// folder: $XDG_RUNTIME_DIR/tonewise/, or /tmp/tonewise-UID when that variable is unset or
// not an absolute path. The folder is made with mode 0700; a folder that is a symbolic
// link, belongs to someone else, or is open to anyone but its owner is refused, and then
// nothing crosses between programs at all. Each connection carries one request; a peer
// running as another user is refused (SO_PEERCRED), and a malformed, oversized or
// truncated request is dropped with its connection.
//
// Only messages whose parameters are plain integers cross: WM_NULL and WM_CLOSE with both
// parameters 0, WM_COMMAND with lParam 0 (another program has no control of ours to
// name), WM_HELP with lParam 0 (its parameter is a pointer in this process). Anything
// else, the private WM_APP range included, is refused by both sides: the meaning of a
// private message belongs to one program, and it may well carry a pointer.
//
// A socket left behind by a program that died (nobody listening) is removed by the first
// program that finds it. Waiting for another program is bounded: a connection that cannot
// be made, or a peer that stays silent, gives up after the time-outs below. A SendMessage
// whose handler is still running keeps the caller waiting for as long as it runs, since
// the peer reports "still working" at regular intervals; while it waits, the calling
// thread handles messages sent to it, so two programs sending to each other cannot
// deadlock. Time-outs are measured on the host clock.
#include <memory>
#include <string>

#include "host/clock.h"

namespace platform::peers {

// The socket folder, made and checked as described above. Empty, with the reason in
// `reason` when given, if it cannot be used. Read afresh on every call.
std::string SocketFolder(std::string* reason = nullptr);

// Makes the window calls ask other programs about handles that are not this program's
// own (and FindWindow search them when nothing here matches). Idempotent.
void InstallRemoteWindows();

// This program's listening socket. While it exists, other programs can find and reach
// this program's top-level windows; requests are answered on host threads and messages
// are handled on each window's own thread. Destroying it stops listening, ends every
// open connection and removes the socket.
class Endpoint {
 public:
  virtual ~Endpoint() = default;
  // The socket's path.
  virtual const std::string& Path() const = 0;
};

// Starts listening (and installs the remote windows as InstallRemoteWindows does). Null,
// with the reason in `reason` when given, if the folder is refused or the socket cannot
// be made.
std::unique_ptr<Endpoint> StartEndpoint(std::string* reason = nullptr);

struct Timeouts {
  // Making a connection to a program whose socket does not take it at once.
  clock::Millis connect = 1000;
  // Silence from a peer after a request, before the caller gives up.
  clock::Millis reply = 3000;
  // The whole of one exchange (connecting, asking, every "still working" and the reply):
  // a peer that keeps saying it is still working cannot hold the caller for longer.
  clock::Millis exchange = 5000;
  // For a listener: the whole request must have arrived by then.
  clock::Millis request = 3000;
  // For a listener: how often a peer waiting on a running SendMessage is told so.
  clock::Millis stillWorking = 500;
};
// Process-wide; tests shorten them.
void SetTimeouts(const Timeouts& timeouts);
Timeouts CurrentTimeouts();

}  // namespace platform::peers
