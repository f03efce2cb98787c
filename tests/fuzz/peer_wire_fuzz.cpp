// The decoder of what other programs send, on any bytes. A frame it accepts must be the
// frame the encoder writes for what it decoded, so nothing is read loosely; the reply
// decoder (what a program reads back from another) is held to the same rule.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "wire.h"

namespace wire = platform::peers::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wire::Request request;
  if (wire::DecodeRequest(data, size, request)) {
    const std::vector<std::uint8_t> encoded = wire::EncodeRequest(request);
    FUZZ_CHECK(encoded == std::vector<std::uint8_t>(data, data + size));
  }

  if (size < wire::kHeaderSize) return 0;
  wire::Header header;
  if (!wire::DecodeHeader(data, header)) return 0;
  FUZZ_CHECK(header.length <= wire::kMaxPayload);
  if (header.kind != wire::Kind::Reply || size - wire::kHeaderSize != header.length) return 0;
  wire::Reply reply;
  if (wire::DecodeReplyPayload(data + wire::kHeaderSize, header.length, reply)) {
    const std::vector<std::uint8_t> encoded = wire::EncodeReply(reply);
    FUZZ_CHECK(encoded == std::vector<std::uint8_t>(data, data + size));
  }
  return 0;
}
