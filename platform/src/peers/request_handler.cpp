/*
 * Turns one decoded request into one reply by calling this process's own window functions.
 * HandleRequest picks the action from the request's kind and, before it acts on a window, has
 * IsOwnTopLevel confirm that the handle belongs here. PeerServer::Serve asks MayTakeLong
 * beforehand whether to keep the peer informed while HandleRequest runs. Nothing is remembered
 * between requests.
 */
#include "request_handler.h"

#include "crossing_rules.h"
#include "host/windows.h"
#include "platform/windows.h"

namespace platform::peers {
namespace {

using wire::Kind;
using wire::Reply;
using wire::Status;

HWND AsHandle(std::uint64_t value) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
}

// A live top-level window of this process. Asked with calls that never leave the
// process: a handle we hold for another program's window must not be passed on to it.
bool IsOwnTopLevel(HWND hwnd) {
  RECT ignored;
  if (hwnd == nullptr || GetWindowRect(hwnd, &ignored) == FALSE) return false;
  return (static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_CHILD) == 0;
}

Reply Answer(Status status, std::int64_t value = 0) { return Reply{status, value}; }

}  // namespace

// Serve sends still-working frames only for these kinds. A new kind that waits on a window's
// thread must be added, or its peer hears nothing until the reply.
bool MayTakeLong(const wire::Request& request) {
  return request.kind == Kind::Send || request.kind == Kind::SetForeground;
}

Reply HandleRequest(const wire::Request& request) {
  const HWND hwnd = AsHandle(request.window);
  switch (request.kind) {
    case Kind::Find: {
      // A name the peer did not give goes in as null, which keeps it apart from a name given as
      // empty.
      const HWND found =
          platform::windows::FindLocalWindow(request.hasClass ? request.className.c_str() : nullptr,
                                             request.hasTitle ? request.title.c_str() : nullptr);
      if (found == nullptr) return Answer(Status::NoWindow);
      return Answer(Status::Done,
                    static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(found)));
    }
    case Kind::IsWindow:
      // A missing window is a normal answer to this question, so the status is Done with value 0,
      // not NoWindow.
      return Answer(Status::Done, IsOwnTopLevel(hwnd) ? 1 : 0);
    case Kind::SetForeground:
      if (!IsOwnTopLevel(hwnd)) return Answer(Status::NoWindow);
      return Answer(Status::Done, SetForegroundWindow(hwnd));
    case Kind::Send:
    case Kind::Post: {
      const WPARAM wParam = static_cast<WPARAM>(request.wParam);
      const LPARAM lParam = static_cast<LPARAM>(request.lParam);
      // The message is judged before the window, so one that may not cross gets Refused even when
      // the handle is stale.
      if (!MayCrossProcesses(request.message, wParam, lParam)) return Answer(Status::Refused);
      if (!IsOwnTopLevel(hwnd)) return Answer(Status::NoWindow);
      // A post is answered once the message is queued; a send is answered with the window
      // procedure's result.
      if (request.kind == Kind::Post) {
        return Answer(Status::Done, PostMessage(hwnd, request.message, wParam, lParam));
      }
      return Answer(Status::Done, SendMessage(hwnd, request.message, wParam, lParam));
    }
    default:
      return Answer(Status::Refused);
  }
}

}  // namespace platform::peers
