// Two real programs of the same user: this test program and peer_window_program, which
// owns a "TwMainWnd" window and reports on stdout what reaches it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "host/peers.h"
#include "platform/windows.h"
#include "private_home.h"
#include "socket_io.h"
#include "wire.h"
#include "within_deadline.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::peers;
using tw_test::ChildProcess;
using Bytes = std::vector<std::uint8_t>;

constexpr int kStartMs = 20000;  // generous: sanitizer builds start slowly
// For a report or an answer that normally comes in milliseconds: only the failure guard.
constexpr int kAnswerMs = 20000;

std::vector<std::string> SocketsIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class BetweenPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.Valid());
    home.Use();
    folder = (home.Run() / "tonewise").string();
    ::setenv("TONEWISE_SCREEN", "headless", 1);
    ::setenv("TONEWISE_AUDIO", "none", 1);
    InstallRemoteWindows();
  }
  void TearDown() override { children.clear(); }

  // Lets another user pass through the home to the runtime folder, so that only the
  // socket folder itself is in their way.
  void LetOthersPass() const {
    for (const fs::path& p : {home.Root(), home.Run()}) {
      fs::permissions(p, fs::perms::owner_all | fs::perms::others_exec);
    }
  }

  // Starts the window program and waits until it listens; its socket path is in `lastSocket`.
  ChildProcess& Start(const std::string& title, std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{TW_PEER_WINDOW_PROGRAM, title};
    if (extra.empty()) extra.push_back("direct");
    argv.insert(argv.end(), extra.begin(), extra.end());
    children.push_back(std::make_unique<ChildProcess>(argv));
    ChildProcess& child = *children.back();
    const std::string ready = child.WaitForLine("ready ", kStartMs);
    EXPECT_FALSE(ready.empty()) << "the window program did not start";
    lastSocket = ready.size() > 6 ? ready.substr(6) : std::string();
    return child;
  }

  static void ShortenWaits(platform::clock::Millis reply) {
    Timeouts t;
    t.reply = reply;
    SetTimeouts(t);
  }

  test_support::PrivateHome home{"tw-peers"};
  std::string folder;
  std::string lastSocket;
  std::vector<std::unique_ptr<ChildProcess>> children;
};

// Writes `bytes` to the socket as a peer would and reads what comes back.
struct RawOutcome {
  bool connected = false;
  bool dropped = false;  // closed by the listener without a reply
  std::optional<wire::Reply> reply;
};

RawOutcome RawExchange(const std::string& path, const Bytes& bytes, bool endWriting) {
  RawOutcome outcome;
  Socket s;
  if (ConnectTo(path, platform::clock::Now() + kAnswerMs, s) != ConnectResult::Connected) {
    return outcome;
  }
  outcome.connected = true;
  WriteAll(s.Get(), bytes.data(), bytes.size(), platform::clock::Now() + kAnswerMs);
  if (endWriting) ::shutdown(s.Get(), SHUT_WR);
  std::uint8_t header[wire::kHeaderSize];
  const IoResult got =
      ReadExact(s.Get(), header, sizeof header, platform::clock::Now() + kAnswerMs);
  if (got == IoResult::Closed) {
    outcome.dropped = true;
    return outcome;
  }
  wire::Header h;
  if (got != IoResult::Ok || !wire::DecodeHeader(header, h)) return outcome;
  Bytes payload(h.length);
  if (ReadExact(s.Get(), payload.data(), payload.size(), platform::clock::Now() + kAnswerMs) !=
      IoResult::Ok) {
    return outcome;
  }
  wire::Reply reply;
  if (wire::DecodeReplyPayload(payload.data(), payload.size(), reply)) outcome.reply = reply;
  return outcome;
}

Bytes FindFrame() {
  wire::Request r;
  r.kind = wire::Kind::Find;
  r.hasClass = true;
  r.className = u"TwMainWnd";
  return wire::EncodeRequest(r);
}

TEST_F(BetweenPrograms, FindSendAndPostReachTheOtherProgramsWindow) {
  ChildProcess& a = Start("Tuner A");
  ChildProcess& b = Start("Tuner B");

  const HWND ha = FindWindow(u"TwMainWnd", u"Tuner A");
  const HWND hb = FindWindow(u"TwMainWnd", u"Tuner B");
  ASSERT_NE(ha, nullptr);
  ASSERT_NE(hb, nullptr);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(FindWindow(u"TwMainWnd", u"Tuner A"), ha) << "the same window is the same handle";
  EXPECT_EQ(FindWindow(u"TwMainWnd", u"Tuner C"), nullptr);
  EXPECT_EQ(FindWindow(u"NoSuchClass", nullptr), nullptr);
  EXPECT_TRUE(IsWindow(ha));

  // The caller waits until the handler has run: its report is there before the result.
  EXPECT_EQ(SendMessage(ha, WM_COMMAND, 1002, 0), 6002);
  EXPECT_EQ(a.ReadLine(0), "command 1002 0");
  EXPECT_EQ(b.ReadLine(0), "") << "only the window sent to hears it";

  // Had the send reached B after all, its report would come before this one.
  EXPECT_TRUE(PostMessage(hb, WM_COMMAND, MAKEWPARAM(1004, 1), 0));
  EXPECT_EQ(b.WaitForLine("command", kAnswerMs), "command 66540 0");
}

TEST_F(BetweenPrograms, SendWaitsForASlowHandlerLongerThanTheSilenceLimit) {
  // The program says "still working" every 100 ms; we give up after 300 ms of silence;
  // its handler takes 800 ms.
  ChildProcess& child = Start("Slow", {"direct", "100"});
  ShortenWaits(300);
  const HWND h = FindWindow(u"TwMainWnd", u"Slow");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1003, 0), 6003);
  EXPECT_EQ(child.ReadLine(0), "command 1003 0");
}

TEST_F(BetweenPrograms, AHungProgramCannotHangTheSearch) {
  // Listening but never answering: connections queue up and nothing is ever said.
  ASSERT_TRUE(fs::create_directory(folder));
  fs::permissions(folder, fs::perms::owner_all);
  int error = 0;
  const std::string hungPath = folder + "/tw-1-deadbeef.sock";  // asked first: names sort
  Socket hung = Listen(hungPath, 4, error);
  ASSERT_TRUE(hung.Valid()) << error;
  Start("Live");
  ShortenWaits(300);

  EXPECT_NE(FindWindow(u"TwMainWnd", u"Live"), nullptr);
  EXPECT_EQ(FindWindow(u"TwMainWnd", u"Nobody"), nullptr);
  EXPECT_TRUE(fs::exists(hungPath)) << "a live but silent program is not stale";
}

// A peer that answers every request with "still working" and never with a reply: each
// frame restarts the silence limit, but the exchange as a whole still ends, so the search
// goes on to the real program.
TEST_F(BetweenPrograms, APeerThatKeepsSayingStillWorkingCannotHoldTheSearch) {
  ASSERT_TRUE(fs::create_directory(folder));
  fs::permissions(folder, fs::perms::owner_all);
  int error = 0;
  Socket staller = Listen(folder + "/tw-1-00000000.sock", 4, error);  // asked first
  ASSERT_TRUE(staller.Valid()) << error;
  std::atomic<bool> stop{false};
  std::atomic<int> asked{0};
  std::thread stalling([&] {
    const Bytes beat = wire::EncodeStillWorking();
    std::vector<Socket> peers;
    while (!stop) {
      pollfd p{staller.Get(), POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        Socket s(::accept4(staller.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (s.Valid()) {
          ++asked;
          peers.push_back(std::move(s));
        }
      }
      for (const Socket& s : peers) {
        WriteAll(s.Get(), beat.data(), beat.size(), platform::clock::Now() + 100);
      }
    }
  });
  Start("Live");
  Timeouts t;
  t.reply = 300;
  t.exchange = 1500;
  SetTimeouts(t);

  HWND found = nullptr;
  EXPECT_TRUE(within_deadline::Finishes([&] { found = FindWindow(u"TwMainWnd", u"Live"); },
                                        [&] { stop = true; }));
  EXPECT_NE(found, nullptr);
  EXPECT_GE(asked.load(), 1) << "the stalling peer was asked first";
  stop = true;
  stalling.join();
}

// Connections that never say anything do not crowd out a program that asks.
TEST_F(BetweenPrograms, IdleConnectionsDoNotKeepOutANewOne) {
  Start("Live");
  std::vector<Socket> idle(40);
  for (Socket& s : idle) {
    ASSERT_EQ(ConnectTo(lastSocket, platform::clock::Now() + 10000, s), ConnectResult::Connected);
  }
  EXPECT_NE(FindWindow(u"TwMainWnd", u"Live"), nullptr);
}

TEST_F(BetweenPrograms, SetForegroundBringsTheOtherProgramForward) {
  ChildProcess& child = Start("Front");
  const HWND h = FindWindow(u"TwMainWnd", u"Front");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(SetForegroundWindow(h));
  // The window is activated on its own thread while the desktop is asked on the listener's,
  // so the two reports may come in either order.
  bool activated = false;
  bool raised = false;
  while (!(activated && raised)) {
    const std::string line = child.ReadLine(kAnswerMs);
    if (line.empty()) break;
    activated = activated || line == "activate 1";
    raised = raised || line == "foreground";
  }
  EXPECT_TRUE(activated);
  EXPECT_TRUE(raised);
}

TEST_F(BetweenPrograms, MessagesThatMayCarryPointersAreRefusedByBothSides) {
  ChildProcess& child = Start("Strict");
  const HWND h = FindWindow(u"TwMainWnd", u"Strict");
  ASSERT_NE(h, nullptr);
  static const char16_t text[] = u"x";
  const LPARAM pointer = reinterpret_cast<LPARAM>(text);

  // Our side does not ask.
  EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, pointer), 0);
  EXPECT_FALSE(PostMessage(h, WM_APP + 1, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1002, 0x1234), 0);

  // The listener refuses the same when a peer asks anyway.
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  const Case cases[] = {
      {WM_SETTEXT, 0, pointer},  {WM_CREATE, 0, pointer}, {WM_COMMAND, 1002, 0x1234},
      {WM_HELP, 0, pointer},     {WM_APP + 2, 1, 1},      {WM_CLOSE, 1, 0},
      {WM_GETTEXT, 10, pointer}, {WM_USER + 5, 0, 0},
  };
  // The window's own handle in the other program, as its search answers.
  RawOutcome found = RawExchange(lastSocket, FindFrame(), false);
  ASSERT_TRUE(found.reply.has_value());
  for (const Case& c : cases) {
    for (wire::Kind kind : {wire::Kind::Send, wire::Kind::Post}) {
      wire::Request r;
      r.kind = kind;
      r.window = static_cast<std::uint64_t>(found.reply->value);
      r.message = c.message;
      r.wParam = c.wParam;
      r.lParam = c.lParam;
      const RawOutcome outcome = RawExchange(lastSocket, wire::EncodeRequest(r), false);
      ASSERT_TRUE(outcome.reply.has_value()) << c.message;
      EXPECT_EQ(outcome.reply->status, wire::Status::Refused) << c.message;
    }
  }
  // Nothing refused reached the window: the next thing it hears is this.
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1002, 0), 6002);
  EXPECT_EQ(child.ReadLine(0), "command 1002 0");
}

TEST_F(BetweenPrograms, ASocketLeftByADeadProgramIsRemovedAndFindsNothing) {
  ChildProcess& child = Start("Doomed");
  const HWND h = FindWindow(u"TwMainWnd", u"Doomed");
  ASSERT_NE(h, nullptr);
  child.Kill(SIGKILL);
  ASSERT_NE(child.Wait(kAnswerMs), -1);
  ASSERT_TRUE(fs::exists(lastSocket)) << "a killed program leaves its socket";

  EXPECT_EQ(FindWindow(u"TwMainWnd", nullptr), nullptr);
  EXPECT_FALSE(fs::exists(lastSocket));
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1002, 0), 0);
}

TEST_F(BetweenPrograms, MalformedRequestsAreDroppedAndTheNextIsAnswered) {
  Start("Sturdy", {"direct", "500", "300"});  // the listener waits 300 ms for a request
  Bytes oversized = FindFrame();
  oversized[8] = 0;
  oversized[9] = 0;
  oversized[10] = 0x10;  // a payload of 1 MB announced
  Bytes otherVersion = FindFrame();
  otherVersion[4] = 9;
  Bytes unknownKind = FindFrame();
  unknownKind[6] = 0x40;
  const Bytes whole = FindFrame();
  const Bytes truncated(whole.begin(), whole.begin() + 20);

  struct Case {
    const char* what;
    Bytes bytes;
    bool endWriting;
  };
  const Case cases[] = {
      {"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, true},
      {"oversized", oversized, false},
      {"other version", otherVersion, false},
      {"unknown kind", unknownKind, false},
      {"a reply sent as a request", wire::EncodeReply(wire::Reply{}), false},
      {"truncated, then the end", truncated, true},
      {"truncated, then silence", truncated, false},
      {"nothing at all, then silence", Bytes{}, false},
  };
  for (const Case& c : cases) {
    const RawOutcome outcome = RawExchange(lastSocket, c.bytes, c.endWriting);
    EXPECT_TRUE(outcome.connected) << c.what;
    EXPECT_TRUE(outcome.dropped) << c.what;
    const RawOutcome next = RawExchange(lastSocket, whole, false);
    ASSERT_TRUE(next.reply.has_value()) << "after " << c.what;
    EXPECT_EQ(next.reply->status, wire::Status::Done) << "after " << c.what;
  }
  EXPECT_NE(FindWindow(u"TwMainWnd", u"Sturdy"), nullptr);
}

TEST_F(BetweenPrograms, TheFolderAndTheSocketArePrivate) {
  Start("Private");
  struct stat st;
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  ASSERT_EQ(::lstat(lastSocket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u);
}

std::string RunProbe(const std::string& prefix, const std::string& socket) {
  const std::string command = prefix + " " TW_PEER_PROBE " " + socket + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  ::pclose(pipe);
  return out;
}

TEST_F(BetweenPrograms, AProgramOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string asNobody;
  if (::access("/usr/bin/setpriv", X_OK) == 0) {
    asNobody = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups";
  } else if (::access("/usr/sbin/runuser", X_OK) == 0 || ::access("/sbin/runuser", X_OK) == 0) {
    asNobody = "runuser -u nobody --";
  } else {
    GTEST_SKIP() << "neither setpriv nor runuser";
  }
  Start("Guarded");
  ASSERT_EQ(RunProbe("", lastSocket), "answered\n");

  // The private folder alone keeps the other user from connecting at all.
  LetOthersPass();
  EXPECT_EQ(RunProbe(asNobody, lastSocket).rfind("unreachable", 0), 0u);

  // With the folder and socket opened up, the listener itself still refuses them.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(lastSocket, fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::others_read | fs::perms::others_write);
  EXPECT_EQ(RunProbe(asNobody, lastSocket), "dropped\n");
  EXPECT_EQ(RunProbe("", lastSocket), "answered\n");
}

TEST_F(BetweenPrograms, AListenerOfAnotherUserIsNotAsked) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
  // Another user's listener that answers anyone, started in a folder of its own ...
  const std::string theirs = (home.Run() / "theirs").string();
  ASSERT_TRUE(fs::create_directory(theirs));
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  LetOthersPass();
  const std::string theirSocket = theirs + "/tw-1-00000000.sock";
  children.push_back(std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                               "--clear-groups", TW_PEER_IMPOSTOR, theirSocket}));
  ChildProcess& impostor = *children.back();
  ASSERT_EQ(impostor.ReadLine(kStartMs), "ready");

  // ... and then found among ours, as only someone with more rights than either of us
  // could arrange.
  Start("Ours");
  const std::string planted = folder + "/tw-1-00000000.sock";
  fs::rename(theirSocket, planted);
  struct stat st;
  ASSERT_EQ(::lstat(planted.c_str(), &st), 0);
  ASSERT_EQ(st.st_uid, 65534u);
  // It would answer us if we asked it.
  const RawOutcome raw = RawExchange(planted, FindFrame(), false);
  ASSERT_TRUE(raw.reply.has_value());
  EXPECT_EQ(raw.reply->status, wire::Status::Done);
  ASSERT_EQ(impostor.ReadLine(kAnswerMs), "asked");

  // The search does not ask it, nor take it for a program that died: it finds our own
  // program's window and nothing of the other user's.
  const HWND ours = FindWindow(u"TwMainWnd", u"Ours");
  EXPECT_NE(ours, nullptr);
  EXPECT_EQ(FindWindow(u"TwMainWnd", u"Theirs"), nullptr);
  EXPECT_EQ(impostor.ReadLine(300), "") << "a request reached the other user's program";
  EXPECT_TRUE(fs::exists(planted));
  EXPECT_EQ(SendMessage(ours, WM_COMMAND, 1002, 0), 6002);
}

TEST_F(BetweenPrograms, AHandlerThatCallsBackDoesNotDeadlock) {
  // Our window, reachable from the other program through our own socket.
  auto endpoint = StartEndpoint();
  ASSERT_NE(endpoint, nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_COMMAND && wParam == 77) return 4242;
    return DefWindowProc(hwnd, message, wParam, lParam);
  };
  wc.lpszClassName = u"TwCallerWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  const HWND mine = CreateWindowEx(0, u"TwCallerWnd", u"caller", 0, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  ASSERT_NE(mine, nullptr);

  ChildProcess& child = Start("Caller back");
  const HWND h = FindWindow(u"TwMainWnd", u"Caller back");
  ASSERT_NE(h, nullptr);
  // Its handler sends to our window while we wait on it: we answer while waiting.
  EXPECT_EQ(SendMessage(h, WM_COMMAND, 1005, 0), 4242);
  EXPECT_EQ(child.ReadLine(0), "command 1005 0");
  DestroyWindow(mine);
}

TEST_F(BetweenPrograms, AHostedProgramListensForItsLifetime) {
  ChildProcess& child = Start("Hosted", {"host"});
  const HWND h = FindWindow(u"TwMainWnd", u"Hosted");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(SocketsIn(folder).size(), 1u);
  EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
  EXPECT_EQ(child.WaitForLine("close", kAnswerMs), "close");
  const int status = child.Wait(kAnswerMs);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(SocketsIn(folder).empty()) << "the socket goes with the program";
}

}  // namespace
