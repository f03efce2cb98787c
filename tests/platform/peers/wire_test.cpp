// The request decoder is what another program's bytes meet first: anything that is not
// exactly one well-formed request must be rejected, whatever it claims about itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "wire.h"

namespace {

using namespace platform::peers::wire;
using Bytes = std::vector<std::uint8_t>;

// Checks the wire format in both directions: what the encoders write must decode to the same
// fields, and altered frames must be refused. A frame is a 12-byte header (magic, version, kind,
// payload length) followed by the payload, with numbers stored low byte first. A Find payload
// opens with 6 bytes for the flags and the two name lengths, then the UTF-16 units of class and
// title. The two request builders supply valid frames, and most malformed cases spoil one detail
// of such a frame. Encoding yields an empty frame for names that cannot be sent.
Bytes FindRequest(std::u16string className, std::u16string title) {
  Request r;
  r.kind = Kind::Find;
  r.hasClass = true;
  r.className = std::move(className);
  r.hasTitle = true;
  r.title = std::move(title);
  return EncodeRequest(r);
}

Bytes SendRequest() {
  Request r;
  r.kind = Kind::Send;
  // The handle needs more than 16 bits and lParam below is negative, so a narrowed or unsigned
  // field would show in the round trip.
  r.window = 0x10004;
  r.message = 0x111;
  r.wParam = 1002;
  r.lParam = -7;
  return EncodeRequest(r);
}

// Overwrites four bytes in place, lowest first: 1000 (0x3E8) becomes E8 03 00 00. The caller must
// make sure that at + 4 lies within the buffer.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Wire, RequestsSurviveTheTripWithEveryFieldIntact) {
  // The accented letter is one UTF-16 unit, so the title has 10 units and takes 20 bytes.
  const Bytes find = FindRequest(u"TwMainWnd", u"Tonewise \u00e9");
  // Header by hand: "TWPR", version 1, kind 1, payload 6 + 2 * (9 + 10) bytes.
  ASSERT_GE(find.size(), 12u);
  EXPECT_EQ(Bytes(find.begin(), find.begin() + 12),
            (Bytes{'T', 'W', 'P', 'R', 1, 0, 1, 0, 44, 0, 0, 0}));
  Request out;
  ASSERT_TRUE(DecodeRequest(find.data(), find.size(), out));
  EXPECT_EQ(out.kind, Kind::Find);
  EXPECT_TRUE(out.hasClass && out.hasTitle);
  EXPECT_EQ(out.className, u"TwMainWnd");
  EXPECT_EQ(out.title, u"Tonewise \u00e9");

  const Bytes send = SendRequest();
  ASSERT_TRUE(DecodeRequest(send.data(), send.size(), out));
  EXPECT_EQ(out.kind, Kind::Send);
  EXPECT_EQ(out.window, 0x10004u);
  EXPECT_EQ(out.message, 0x111u);
  EXPECT_EQ(out.wParam, 1002u);
  EXPECT_EQ(out.lParam, -7);

  Request noTitle;
  noTitle.kind = Kind::Find;
  noTitle.hasClass = true;
  noTitle.className = u"TwMainWnd";
  const Bytes classOnly = EncodeRequest(noTitle);
  // out is reused, and the first decode set hasTitle, so the EXPECT_FALSE below holds only if
  // decoding clears old fields.
  ASSERT_TRUE(DecodeRequest(classOnly.data(), classOnly.size(), out));
  EXPECT_TRUE(out.hasClass);
  EXPECT_FALSE(out.hasTitle);
}

TEST(Wire, MalformedRequestsAreRejected) {
  struct Case {
    const char* what;
    std::function<Bytes()> make;
  };
  const Case cases[] = {
      {"empty", [] { return Bytes{}; }},
      {"header cut short",
       [] {
         Bytes b = SendRequest();
         // Eight bytes end just before the length field, which starts at offset 8.
         b.resize(8);
         return b;
       }},
      {"payload cut short",
       [] {
         Bytes b = SendRequest();
         // The header still states the full length, so the frame is one byte short of its own
         // claim.
         b.pop_back();
         return b;
       }},
      {"one byte too many",
       [] {
         Bytes b = SendRequest();
         b.push_back(0);
         return b;
       }},
      {"other magic",
       [] {
         Bytes b = SendRequest();
         b[0] = 'X';
         return b;
       }},
      {"other version",
       [] {
         Bytes b = SendRequest();
         b[4] = 2;
         return b;
       }},
      {"unknown kind",
       [] {
         Bytes b = SendRequest();
         b[6] = 9;
         return b;
       }},
      {"a reply is no request", [] { return EncodeReply(Reply{}); }},
      {"length beyond the maximum",
       [] {
         Bytes b = SendRequest();
         Put32(b, 8, static_cast<std::uint32_t>(kMaxPayload + 1));
         // The frame really is as long as it claims, which leaves the maximum as the only ground
         // for refusal.
         b.resize(12 + kMaxPayload + 1);
         return b;
       }},
      {"length lies about a longer payload",
       [] {
         Bytes b = SendRequest();
         Put32(b, 8, 1000);
         return b;
       }},
      {"zero unit inside a name",
       [] {
         Bytes b = FindRequest(u"Tw", u"ab");
         // Offset 22: 12 for the header, 6 for flags and lengths, 4 for the two units of "Tw".
         b[12 + 6 + 4] = 0;  // first unit of the title
         b[12 + 6 + 5] = 0;
         return b;
       }},
      {"name length beyond the maximum",
       [] {
         Bytes b = FindRequest(u"Tw", u"");
         b[12 + 2] = 0x01;  // class length 257 (0x0101); the bytes are not there either
         b[12 + 3] = 0x01;
         return b;
       }},
      {"characters for a name that is not given",
       [] {
         Bytes b = FindRequest(u"Tw", u"x");
         b[12] = 1;  // flags: class only, but the title length is still 1
         return b;
       }},
      {"unknown flag",
       [] {
         Bytes b = FindRequest(u"Tw", u"x");
         // 7 is binary 111, one bit more than the class and title flags need.
         b[12] = 7;
         return b;
       }},
  };
  for (const Case& c : cases) {
    const Bytes bytes = c.make();
    Request out;
    // For the empty case data() may be null, so the decoder has to check the size before it reads
    // a byte.
    EXPECT_FALSE(DecodeRequest(bytes.data(), bytes.size(), out)) << c.what;
  }
}

TEST(Wire, NamesThatCannotBeSentAreNotEncoded) {
  EXPECT_TRUE(FindRequest(std::u16string(kMaxNameUnits + 1, u'a'), u"").empty());
  // The explicit length 3 keeps the zero unit; without it the string would end after "a".
  EXPECT_TRUE(FindRequest(std::u16string(u"a\0b", 3), u"").empty());
  // The limit is inclusive, and two names of full length still fit into one frame.
  EXPECT_FALSE(FindRequest(std::u16string(kMaxNameUnits, u'a'), std::u16string(kMaxNameUnits, u'b'))
                   .empty());
}

TEST(Wire, RepliesCarryStatusAndValue) {
  const Bytes frame = EncodeReply(Reply{Status::Refused, -2});
  Header h;
  // DecodeHeader is given no size, so the caller must hold at least kHeaderSize bytes.
  ASSERT_TRUE(DecodeHeader(frame.data(), h));
  EXPECT_EQ(h.kind, Kind::Reply);
  Reply out;
  ASSERT_TRUE(DecodeReplyPayload(frame.data() + kHeaderSize, h.length, out));
  EXPECT_EQ(out.status, Status::Refused);
  EXPECT_EQ(out.value, -2);

  Bytes badStatus = frame;
  // The status is at the start of the payload, and 3 is not a value the decoder accepts.
  badStatus[kHeaderSize] = 3;
  EXPECT_FALSE(DecodeReplyPayload(badStatus.data() + kHeaderSize, h.length, out));
}

}  // namespace
