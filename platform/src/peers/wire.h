#pragma once
// The bytes between programs. Every frame is a 12-byte header followed by its payload:
//   magic "TWPR" (4 bytes), version (u16), kind (u16), payload length (u32)
// with every number little-endian. A request frame goes one way, then zero or more
// "still working" frames and one reply frame come back; then the connection closes.
//
// Payloads:
//   Find           flags (u16: 1 = class given, 2 = title given), class length, title
//                  length (u16 each, in 16-bit units, at most kMaxNameUnits), then the
//                  class and the title as UTF-16LE without terminators
//   Send, Post     window (u64), message (u32), wParam (u64), lParam (i64)
//   SetForeground,
//   IsWindow       window (u64)
//   Reply          status (u32), value (i64): the window found, the handler's result, or
//                  1 / 0 for the yes-or-no requests
//   StillWorking   nothing
// Anything else (another magic or version, an unknown kind, a length that does not fit
// the kind, a name with a zero unit in it) is malformed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::peers::wire {

constexpr std::uint32_t kMagic = 0x52505754;  // "TWPR" in file order
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxNameUnits = 256;
constexpr std::size_t kMaxPayload = 6 + 2 * 2 * kMaxNameUnits;

enum class Kind : std::uint16_t {
  Find = 1,
  Send = 2,
  Post = 3,
  SetForeground = 4,
  IsWindow = 5,
  Reply = 0x81,
  StillWorking = 0x82,
};

bool IsRequestKind(Kind kind);

struct Header {
  Kind kind = Kind::Find;
  std::uint32_t length = 0;
};

// False when the 12 bytes at `bytes` are no header of ours or announce a payload longer
// than kMaxPayload.
bool DecodeHeader(const std::uint8_t* bytes, Header& out);

struct Request {
  Kind kind = Kind::Find;
  bool hasClass = false;
  bool hasTitle = false;
  std::u16string className;
  std::u16string title;
  std::uint64_t window = 0;
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

// The payload of a request of the given kind; false when it is malformed.
bool DecodeRequestPayload(Kind kind, const std::uint8_t* data, std::size_t size, Request& out);
// One whole request frame, exactly `size` bytes long.
bool DecodeRequest(const std::uint8_t* data, std::size_t size, Request& out);
// Empty when the request cannot be put on the wire (a name longer than kMaxNameUnits or
// holding a zero unit, a kind that is no request).
std::vector<std::uint8_t> EncodeRequest(const Request& request);

enum class Status : std::uint32_t {
  Done = 0,
  NoWindow = 1,  // no such window (any more), or nothing matched
  Refused = 2,   // the message may not cross between programs
};

struct Reply {
  Status status = Status::Done;
  std::int64_t value = 0;
};

bool DecodeReplyPayload(const std::uint8_t* data, std::size_t size, Reply& out);
std::vector<std::uint8_t> EncodeReply(const Reply& reply);
std::vector<std::uint8_t> EncodeStillWorking();

}  // namespace platform::peers::wire
