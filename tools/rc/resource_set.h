#pragma once
// The compiled resources of one script, each (type, id) at most once.
#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace rc {

constexpr std::uint16_t kBitmapType = 2;
constexpr std::uint16_t kIconType = 3;
constexpr std::uint16_t kMenuType = 4;
constexpr std::uint16_t kDialogType = 5;
constexpr std::uint16_t kStringType = 6;
constexpr std::uint16_t kAcceleratorType = 9;
constexpr std::uint16_t kRcDataType = 10;
constexpr std::uint16_t kGroupIconType = 14;

// "DIALOG", "BITMAP" ... as scripts spell the type.
std::string TypeName(std::uint16_t type);

struct Resource {
  std::uint16_t type = 0;
  std::uint16_t id = 0;
  std::vector<std::uint8_t> bytes;
  Location where;
};

class ResourceSet {
 public:
  // False (error at the new resource's location) when that type and id already exist.
  bool Add(Resource resource, Diagnostics& diagnostics);
  bool Contains(std::uint16_t type, std::uint16_t id) const;
  // Ordered by type, then id.
  std::vector<Resource> Sorted() const;

 private:
  std::vector<Resource> resources;
};

}  // namespace rc
