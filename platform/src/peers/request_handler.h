#pragma once
// What a listener does with one well-formed request: the answer, from this program's own
// top-level windows only. Messages are handled on each window's own thread; the caller
// is a host thread and simply waits.
#include "wire.h"

namespace platform::peers {

wire::Reply HandleRequest(const wire::Request& request);

// True for requests whose handling waits on a window's thread (the peer is kept informed
// while it runs).
bool MayTakeLong(const wire::Request& request);

}  // namespace platform::peers
