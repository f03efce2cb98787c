/*
 * Finds and messages windows that belong to other programs, through the socket each of them keeps
 * in a common folder. Find asks the sockets in turn and gives the first match a local proxy
 * handle. Later calls pass that proxy to AskAbout, which maps it back to a socket path and window
 * number and has Ask run one request and reply over a fresh connection. Two maps, one for each
 * direction, must change together under the mutex, which is not held during an exchange. A proxy
 * is forgotten once its program or window turns out to be gone.
 */
#include "peer_client.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "crossing_rules.h"
#include "host/clock.h"
#include "host/peers.h"
#include "host/windows.h"
#include "platform/windows.h"
#include "socket_folder.h"
#include "socket_io.h"

namespace platform::peers {
namespace {

using wire::Kind;
using wire::Status;

// No message has this number, so a look at the queue with it as the only wanted message
// does nothing but handle the messages other threads are sending to this one.
constexpr UINT kNoMessage = 0xFFFFFFFFu;

// Run while waiting for a reply. The program being asked may itself be sending to a window of this
// thread, and without this both sides would wait for each other until a time limit ran out.
void HandleSentMessages() {
  MSG ignored;
  PeekMessage(&ignored, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
}

// A socket file nobody listens on was left by a program that died. Only our own kind of
// file is removed, and only if it is still a socket.
void RemoveStale(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || !IsSocketName(path.substr(slash + 1))) return;
  struct stat st;
  // lstat examines the entry itself, so a symbolic link with a socket's name is left alone even if
  // it points at a socket.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) {
    ::unlink(path.c_str());
  }
}

// The sockets in the folder, in name order so that searches are repeatable.
std::vector<std::string> ListSockets(const std::string& folder) {
  std::vector<std::string> paths;
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as one without sockets, so a search in it simply finds
  // nothing.
  if (dir == nullptr) return paths;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsSocketName(name)) paths.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Reads frames until the reply; each "still working" frame restarts the silence limit,
// but nothing extends the exchange past `end`.
Exchange ReadReply(int fd, clock::Millis silence, clock::Millis end, wire::Reply& reply,
                   const std::function<void()>& whileWaiting) {
  for (;;) {
    std::uint8_t header[wire::kHeaderSize];
    wire::Header h;
    // The silence limit is counted afresh for each read, but capped by `end`. With a silence of 5
    // s and `end` 8 s away, a "still working" frame after 4 s moves the limit to 8 s, not 9.
    if (ReadExact(fd, header, sizeof header, std::min(clock::Now() + silence, end), whileWaiting) !=
        IoResult::Ok) {
      return Exchange::NoAnswer;
    }
    if (!wire::DecodeHeader(header, h)) return Exchange::NoAnswer;
    // A "still working" frame that claims a payload fails the next check instead: its unread bytes
    // would otherwise be taken for the next header.
    if (h.kind == Kind::StillWorking && h.length == 0) continue;
    if (h.kind != Kind::Reply) return Exchange::NoAnswer;
    std::vector<std::uint8_t> payload(h.length);
    if (ReadExact(fd, payload.data(), payload.size(), std::min(clock::Now() + silence, end),
                  whileWaiting) != IoResult::Ok) {
      return Exchange::NoAnswer;
    }
    return wire::DecodeReplyPayload(payload.data(), payload.size(), reply) ? Exchange::Answered
                                                                           : Exchange::NoAnswer;
  }
}

}  // namespace

Exchange Ask(const std::string& path, const wire::Request& request, wire::Reply& reply,
             bool handleSentMessages) {
  const std::vector<std::uint8_t> frame = wire::EncodeRequest(request);
  if (frame.empty()) return Exchange::NoAnswer;
  const Timeouts timeouts = CurrentTimeouts();
  // Fixed before connecting, so that connecting, writing and waiting for the reply all draw on one
  // overall limit.
  const clock::Millis end = clock::Now() + timeouts.exchange;
  Socket s;
  switch (ConnectTo(path, std::min(clock::Now() + timeouts.connect, end), s)) {
    case ConnectResult::Connected:
      break;
    // Gone makes AskAbout drop the proxy, so it is kept for cases where no program is there. Other
    // failures give NoAnswer, since a busy program may well answer next time.
    case ConnectResult::NoListener:
      RemoveStale(path);
      return Exchange::Gone;
    case ConnectResult::Missing:
      return Exchange::Gone;
    default:
      return Exchange::NoAnswer;
  }
  // Only a program of our own user may answer for a window.
  uid_t listener = 0;
  // Checked before the request is written, so a listener of another user does not even learn what
  // was asked.
  if (!PeerUser(s.Get(), listener) || listener != ::geteuid()) return Exchange::NoAnswer;
  if (WriteAll(s.Get(), frame.data(), frame.size(), std::min(clock::Now() + timeouts.reply, end)) !=
      IoResult::Ok) {
    return Exchange::NoAnswer;
  }
  return ReadReply(s.Get(), timeouts.reply, end, reply,
                   handleSentMessages ? std::function<void()>(HandleSentMessages) : nullptr);
}

RemoteWindowTable& RemoteWindowTable::Instance() {
  static RemoteWindowTable* table = new RemoteWindowTable();  // used until the process ends
  return *table;
}

void RemoteWindowTable::SetOwnSocket(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex);
  ownSocket = path;
}

HWND RemoteWindowTable::Find(const char16_t* className, const char16_t* windowName) {
  wire::Request request;
  request.kind = Kind::Find;
  // Atoms are numbers private to each program; only a class given by name can be asked for.
  if (className != nullptr) {
    if (IS_INTRESOURCE(className)) return nullptr;
    request.hasClass = true;
    request.className = className;
  }
  // The flag is separate from the text so that an empty title, which is a title to match, differs
  // from a null one, which asks for no particular title.
  if (windowName != nullptr) {
    request.hasTitle = true;
    request.title = windowName;
  }
  if (request.className.size() > wire::kMaxNameUnits ||
      request.title.size() > wire::kMaxNameUnits) {
    return nullptr;
  }
  const std::string folder = SocketFolder();
  if (folder.empty()) return nullptr;
  std::string own;
  {
    // Copied so that the lock is free during the exchanges below, which can each last up to their
    // time limit.
    std::lock_guard<std::mutex> lock(mutex);
    own = ownSocket;
  }
  for (const std::string& path : ListSockets(folder)) {
    // Without this the program would ask its own endpoint and could get a proxy for one of its own
    // windows.
    if (path == own) continue;
    wire::Reply reply;
    // A program that does not answer is passed over, so it delays the search but does not end it.
    if (Ask(path, request, reply, false) != Exchange::Answered) continue;
    if (reply.status == Status::Done && reply.value != 0) {
      return ProxyFor(path, static_cast<std::uint64_t>(reply.value));
    }
  }
  return nullptr;
}

bool RemoteWindowTable::Send(HWND proxy, UINT message, WPARAM wParam, LPARAM lParam,
                             LRESULT* result) {
  if (!MayCrossProcesses(message, wParam, lParam)) return false;
  wire::Request request;
  request.kind = Kind::Send;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  wire::Reply reply;
  // Unlike the calls below, this does not test the value: 0 is a valid result of a message. On
  // failure `result` is left untouched.
  if (!AskAbout(proxy, request, reply, true) || reply.status != Status::Done) return false;
  if (result != nullptr) *result = static_cast<LRESULT>(reply.value);
  return true;
}

bool RemoteWindowTable::Post(HWND proxy, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!MayCrossProcesses(message, wParam, lParam)) return false;
  wire::Request request;
  request.kind = Kind::Post;
  request.message = message;
  request.wParam = wParam;
  request.lParam = lParam;
  wire::Reply reply;
  return AskAbout(proxy, request, reply, false) && reply.status == Status::Done && reply.value != 0;
}

bool RemoteWindowTable::SetForeground(HWND proxy) {
  wire::Request request;
  request.kind = Kind::SetForeground;
  wire::Reply reply;
  return AskAbout(proxy, request, reply, true) && reply.status == Status::Done && reply.value != 0;
}

bool RemoteWindowTable::IsWindow(HWND proxy) {
  wire::Request request;
  request.kind = Kind::IsWindow;
  wire::Reply reply;
  return AskAbout(proxy, request, reply, false) && reply.status == Status::Done && reply.value != 0;
}

// Takes the request by value because it fills in the window number, which callers leave unset.
// True means only that an answer came, even one saying there is no such window, so callers must
// still check the status.
bool RemoteWindowTable::AskAbout(HWND proxy, wire::Request request, wire::Reply& reply,
                                 bool handleSent) {
  const std::optional<Target> target = Lookup(proxy);
  if (!target) return false;
  request.window = target->window;
  switch (Ask(target->path, request, reply, handleSent)) {
    case Exchange::Answered:
      break;
    case Exchange::Gone:
      Forget(proxy);
      return false;
    case Exchange::NoAnswer:
      return false;
  }
  // An IsWindow answer of 0 is a completed request, yet it means the same as NoWindow: the proxy
  // has nothing left to stand for.
  const bool windowGone =
      reply.status == Status::NoWindow || (request.kind == Kind::IsWindow && reply.value == 0);
  if (windowGone) Forget(proxy);
  return true;
}

std::optional<RemoteWindowTable::Target> RemoteWindowTable::Lookup(HWND proxy) {
  std::lock_guard<std::mutex> lock(mutex);
  auto it = targets.find(proxy);
  if (it == targets.end()) return std::nullopt;
  // Returns a copy, which stays usable after the lock is released even if another thread forgets
  // the proxy.
  return it->second;
}

HWND RemoteWindowTable::ProxyFor(const std::string& path, std::uint64_t window) {
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(path, window);
  auto it = proxies.find(key);
  if (it != proxies.end()) return it->second;
  // The same window found again is the same handle, as it would be in one program.
  const HWND proxy = platform::windows::NewForeignHandle();
  if (proxy == nullptr) return nullptr;
  proxies.emplace(key, proxy);
  targets.emplace(proxy, Target{path, window});
  return proxy;
}

void RemoteWindowTable::Forget(HWND proxy) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = targets.find(proxy);
    // Two threads can discover the same loss at once. The second finds no entry and stops here, so
    // the handle is released only once.
    if (it == targets.end()) return;
    // Has to precede the erase of `it`, which supplies the key.
    proxies.erase(std::make_pair(it->second.path, it->second.window));
    targets.erase(it);
  }
  // Released only after both entries are gone. If the handle were given out again earlier, the old
  // entry in `targets` would block the new one and messages would go to the wrong window.
  platform::windows::ReleaseForeignHandle(proxy);
}

}  // namespace platform::peers
