/*
 * Translates requests and replies to and from byte frames: a fixed header with magic, version,
 * kind and payload length, then a payload whose layout depends on the kind. Encoders fill a Writer
 * and wrap the result with Frame; decoders pull the same fields in the same order through a
 * Reader. The two sides must therefore change together. Decoders treat their input as unchecked
 * and return false for anything that is not exactly one well-formed value.
 */
#include "wire.h"

namespace platform::peers::wire {
namespace {

constexpr std::size_t kMessagePayload = 8 + 4 + 8 + 8;
constexpr std::size_t kWindowPayload = 8;
// A 32-bit status followed by a 64-bit value, 12 bytes in all.
constexpr std::size_t kReplyPayload = 4 + 8;
// Bits of the flags field that opens a Find payload; a name can be given and still be empty, which
// its length alone could not show.
constexpr std::uint16_t kHasClass = 1;
constexpr std::uint16_t kHasTitle = 2;

class Writer {
 public:
  void U16(std::uint16_t v) { Bytes(v, 2); }
  void U32(std::uint32_t v) { Bytes(v, 4); }
  void U64(std::uint64_t v) { Bytes(v, 8); }
  void Text(const std::u16string& text) {
    for (char16_t c : text) U16(static_cast<std::uint16_t>(c));
  }
  std::vector<std::uint8_t>& Out() { return out; }

 private:
  // Lowest byte first whatever the machine's own order: 0x0102 as a U16 becomes 02 01.
  void Bytes(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> out;
};

// Reads fields from a buffer it does not own, which must outlive it. A read that would run past
// the end returns false and consumes nothing.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
  bool U16(std::uint16_t& v) { return Bytes(v, 2); }
  bool U32(std::uint32_t& v) { return Bytes(v, 4); }
  bool U64(std::uint64_t& v) { return Bytes(v, 8); }
  // A name of `units` 16-bit units, none of them zero.
  bool Text(std::size_t units, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < units; ++i) {
      std::uint16_t c = 0;
      if (!U16(c) || c == 0) return false;
      out.push_back(static_cast<char16_t>(c));
    }
    return true;
  }
  bool AtEnd() const { return used == size; }

 private:
  template <class T>
  bool Bytes(T& v, std::size_t count) {
    // Written as a subtraction because `used` never exceeds `size`, so it cannot wrap, whereas
    // adding `count` to `used` might.
    if (size - used < count) return false;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= std::uint64_t{data[used + i]} << (8 * i);
    used += count;
    v = static_cast<T>(value);
    return true;
  }
  const std::uint8_t* data;
  std::size_t size;
  std::size_t used = 0;
};

std::vector<std::uint8_t> Frame(Kind kind, std::vector<std::uint8_t> payload) {
  Writer w;
  w.U32(kMagic);
  w.U16(kVersion);
  w.U16(static_cast<std::uint16_t>(kind));
  w.U32(static_cast<std::uint32_t>(payload.size()));
  std::vector<std::uint8_t>& out = w.Out();
  out.insert(out.end(), payload.begin(), payload.end());
  // `out` is a reference into the writer, so without the move the whole buffer would be copied.
  return std::move(out);
}

// Applies the same limits as the decoder, so a name the other side would reject is never sent.
bool NameFits(const std::u16string& name) {
  if (name.size() > kMaxNameUnits) return false;
  for (char16_t c : name) {
    if (c == 0) return false;
  }
  return true;
}

}  // namespace

bool IsRequestKind(Kind kind) {
  switch (kind) {
    case Kind::Find:
    case Kind::Send:
    case Kind::Post:
    case Kind::SetForeground:
    case Kind::IsWindow:
      return true;
    default:
      return false;
  }
}

// The caller must supply kHeaderSize bytes. `out` is written only on success.
bool DecodeHeader(const std::uint8_t* bytes, Header& out) {
  Reader r(bytes, kHeaderSize);
  std::uint32_t magic = 0;
  std::uint16_t version = 0;
  std::uint16_t kind = 0;
  std::uint32_t length = 0;
  r.U32(magic);
  r.U16(version);
  r.U16(kind);
  r.U32(length);
  // The length is limited here because ReadRequest allocates a buffer of that size before any
  // payload has arrived.
  if (magic != kMagic || version != kVersion || length > kMaxPayload) return false;
  const Kind k = static_cast<Kind>(kind);
  // Frames of both directions pass; a caller that wants only requests checks IsRequestKind itself.
  if (!IsRequestKind(k) && k != Kind::Reply && k != Kind::StillWorking) return false;
  out.kind = k;
  out.length = length;
  return true;
}

bool DecodeRequestPayload(Kind kind, const std::uint8_t* data, std::size_t size, Request& out) {
  if (size > kMaxPayload) return false;
  Reader r(data, size);
  // Clears what an earlier use left behind, so fields this kind does not carry hold their
  // defaults. `out` is changed even when decoding fails later.
  out = Request{};
  out.kind = kind;
  switch (kind) {
    case Kind::Find: {
      std::uint16_t flags = 0;
      std::uint16_t classUnits = 0;
      std::uint16_t titleUnits = 0;
      // A Find for class "Edit" with no title has flags 1, lengths 4 and 0, then 8 bytes of text:
      // 14 bytes in all.
      if (!r.U16(flags) || !r.U16(classUnits) || !r.U16(titleUnits)) return false;
      // Unknown flag bits are rejected rather than ignored.
      if ((flags & ~(kHasClass | kHasTitle)) != 0) return false;
      out.hasClass = (flags & kHasClass) != 0;
      out.hasTitle = (flags & kHasTitle) != 0;
      // A name that is not given has no characters either.
      if ((!out.hasClass && classUnits != 0) || (!out.hasTitle && titleUnits != 0)) return false;
      if (classUnits > kMaxNameUnits || titleUnits > kMaxNameUnits) return false;
      if (!r.Text(classUnits, out.className) || !r.Text(titleUnits, out.title)) return false;
      break;
    }
    case Kind::Send:
    case Kind::Post: {
      std::uint64_t lParam = 0;
      if (!r.U64(out.window) || !r.U32(out.message) || !r.U64(out.wParam) || !r.U64(lParam)) {
        return false;
      }
      out.lParam = static_cast<std::int64_t>(lParam);
      break;
    }
    case Kind::SetForeground:
    case Kind::IsWindow:
      if (!r.U64(out.window)) return false;
      break;
    default:
      return false;
  }
  // Bytes left over make the request malformed, just as missing ones do.
  return r.AtEnd();
}

bool DecodeRequest(const std::uint8_t* data, std::size_t size, Request& out) {
  Header header;
  if (size < kHeaderSize || !DecodeHeader(data, header)) return false;
  // The buffer must hold one whole frame and nothing after it. The subtraction cannot wrap, as the
  // size was checked above.
  if (!IsRequestKind(header.kind) || size - kHeaderSize != header.length) return false;
  return DecodeRequestPayload(header.kind, data + kHeaderSize, header.length, out);
}

std::vector<std::uint8_t> EncodeRequest(const Request& request) {
  Writer w;
  switch (request.kind) {
    case Kind::Find: {
      // An empty vector means the request cannot be sent; a real frame has at least its header.
      if (!NameFits(request.className) || !NameFits(request.title)) return {};
      const std::u16string noName;
      const std::u16string& className = request.hasClass ? request.className : noName;
      const std::u16string& title = request.hasTitle ? request.title : noName;
      w.U16(static_cast<std::uint16_t>((request.hasClass ? kHasClass : 0) |
                                       (request.hasTitle ? kHasTitle : 0)));
      w.U16(static_cast<std::uint16_t>(className.size()));
      w.U16(static_cast<std::uint16_t>(title.size()));
      w.Text(className);
      w.Text(title);
      break;
    }
    case Kind::Send:
    case Kind::Post:
      w.U64(request.window);
      w.U32(request.message);
      w.U64(request.wParam);
      // Negative values survive the trip: -1 travels as eight FF bytes and the decoder's cast
      // turns it back into -1.
      w.U64(static_cast<std::uint64_t>(request.lParam));
      break;
    case Kind::SetForeground:
    case Kind::IsWindow:
      w.U64(request.window);
      break;
    default:
      return {};
  }
  return Frame(request.kind, std::move(w.Out()));
}

bool DecodeReplyPayload(const std::uint8_t* data, std::size_t size, Reply& out) {
  // With the size settled here, the two reads below cannot fail and their results need no check.
  if (size != kReplyPayload) return false;
  Reader r(data, size);
  std::uint32_t status = 0;
  std::uint64_t value = 0;
  r.U32(status);
  r.U64(value);
  // Refused serves as the highest status number; a status numbered above it would be rejected
  // until this bound is moved.
  if (status > static_cast<std::uint32_t>(Status::Refused)) return false;
  out.status = static_cast<Status>(status);
  out.value = static_cast<std::int64_t>(value);
  return true;
}

std::vector<std::uint8_t> EncodeReply(const Reply& reply) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(reply.status));
  w.U64(static_cast<std::uint64_t>(reply.value));
  return Frame(Kind::Reply, std::move(w.Out()));
}

// Header only, with length 0: the kind alone carries the message.
std::vector<std::uint8_t> EncodeStillWorking() { return Frame(Kind::StillWorking, {}); }

}  // namespace platform::peers::wire
