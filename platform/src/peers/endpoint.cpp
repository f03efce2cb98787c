// The public face of the area: the remote windows hooks and this program's endpoint.
#include <mutex>

#include "host/peers.h"
#include "host/windows.h"
#include "peer_client.h"
#include "peer_server.h"
#include "platform/windows.h"
#include "socket_folder.h"

namespace platform::peers {
namespace {

// Keeps the table's idea of our own socket in step with the endpoint's life.
class OwnedEndpoint final : public Endpoint {
 public:
  // The body has to say `this->server`: the parameter of the same name hides the member and has
  // already been moved from, so using it would dereference null.
  explicit OwnedEndpoint(std::unique_ptr<PeerServer> server) : server(std::move(server)) {
    RemoteWindowTable::Instance().SetOwnSocket(this->server->Path());
  }
  // Runs before the `server` member is destroyed, so the table drops the path while the server
  // object still exists.
  ~OwnedEndpoint() override { RemoteWindowTable::Instance().SetOwnSocket(std::string()); }
  const std::string& Path() const override { return server->Path(); }

 private:
  std::unique_ptr<PeerServer> server;
};

}  // namespace

void InstallRemoteWindows() {
  static std::once_flag once;
  // StartEndpoint comes through here on every call, but the hooks are installed once. They capture
  // nothing and fetch the table at each use, so they stay valid until the process ends.
  std::call_once(once, [] {
    platform::windows::RemoteWindows remote;
    remote.find = [](const char16_t* className, const char16_t* windowName) {
      return RemoteWindowTable::Instance().Find(className, windowName);
    };
    remote.send = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
      return RemoteWindowTable::Instance().Send(hwnd, message, wParam, lParam, result);
    };
    remote.post = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return RemoteWindowTable::Instance().Post(hwnd, message, wParam, lParam);
    };
    remote.setForeground = [](HWND hwnd) {
      return RemoteWindowTable::Instance().SetForeground(hwnd);
    };
    remote.isWindow = [](HWND hwnd) { return RemoteWindowTable::Instance().IsWindow(hwnd); };
    platform::windows::SetRemoteWindows(std::move(remote));
  });
}

std::unique_ptr<Endpoint> StartEndpoint(std::string* reason) {
  // Done before any step that can fail, so a program whose own endpoint cannot start still reaches
  // the windows of others.
  InstallRemoteWindows();
  std::string why;
  const std::string folder = SocketFolder(&why);
  std::unique_ptr<PeerServer> server;
  if (!folder.empty()) server = PeerServer::Start(folder, why);
  if (!server) {
    // The caller's string is written only on failure and is left as it was when the endpoint
    // starts.
    if (reason != nullptr) *reason = why;
    return nullptr;
  }
  return std::make_unique<OwnedEndpoint>(std::move(server));
}

}  // namespace platform::peers
