#include "res_writer.h"

#include "byte_writer.h"

namespace rc {
namespace {

constexpr std::uint16_t kOrdinalMarker = 0xFFFF;
constexpr std::uint16_t kMoveablePure = 0x0030;
constexpr std::uint32_t kHeaderSize = 32;  // with both type and name as ordinals

void Entry(ByteWriter& out, std::uint16_t type, std::uint16_t id, std::uint16_t flags,
           const std::vector<std::uint8_t>& data) {
  out.Dword(static_cast<std::uint32_t>(data.size()));
  out.Dword(kHeaderSize);
  out.Word(kOrdinalMarker);
  out.Word(type);
  out.Word(kOrdinalMarker);
  out.Word(id);
  out.Dword(0);  // data version
  out.Word(flags);
  out.Word(0);   // language neutral
  out.Dword(0);  // version
  out.Dword(0);  // characteristics
  out.Bytes(data);
  out.AlignToDword();
}

}  // namespace

std::vector<std::uint8_t> EncodeResFile(const std::vector<Resource>& resources) {
  ByteWriter out;
  Entry(out, 0, 0, 0, {});  // marks the file as a 32-bit .res
  for (const Resource& resource : resources) {
    Entry(out, resource.type, resource.id, kMoveablePure, resource.bytes);
  }
  return out.Take();
}

}  // namespace rc
