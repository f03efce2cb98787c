/*
 * Collects the compiled resources and keeps their (type, id) pairs unique. Add checks a newcomer
 * against what is already stored before keeping it, and Sorted later hands out an ordered copy,
 * leaving the stored list in the order of addition.
 */
#include "resource_set.h"

#include <algorithm>
#include <utility>

namespace rc {

std::string TypeName(std::uint16_t type) {
  switch (type) {
    case kBitmapType:
      return "BITMAP";
    // Icons have two types: the group is reported as ICON, so a clash between image numbers reads
    // differently.
    case kIconType:
      return "ICON image";
    case kMenuType:
      return "MENU";
    case kDialogType:
      return "DIALOG";
    case kStringType:
      return "string block";
    case kAcceleratorType:
      return "ACCELERATORS";
    case kRcDataType:
      return "RCDATA";
    case kGroupIconType:
      return "ICON";
    default:
      return "type " + std::to_string(type);
  }
}

bool ResourceSet::Contains(std::uint16_t type, std::uint16_t id) const {
  return std::any_of(resources.begin(), resources.end(),
                     [&](const Resource& r) { return r.type == type && r.id == id; });
}

bool ResourceSet::Add(Resource resource, Diagnostics& diagnostics) {
  for (const Resource& existing : resources) {
    if (existing.type == resource.type && existing.id == resource.id) {
      return diagnostics.Error(resource.where, TypeName(resource.type) + " " +
                                                   std::to_string(resource.id) +
                                                   " is already defined at " + existing.where.file +
                                                   ":" + std::to_string(existing.where.line));
    }
  }
  // Reached once no stored pair matches, so a refused duplicate leaves the set unchanged.
  resources.push_back(std::move(resource));
  return true;
}

std::vector<Resource> ResourceSet::Sorted() const {
  std::vector<Resource> sorted = resources;
  std::sort(sorted.begin(), sorted.end(), [](const Resource& a, const Resource& b) {
    // Ids compare as numbers, so dialog 2 comes before dialog 10. No two entries tie, so the
    // unstable sort still gives one fixed order.
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  return sorted;
}

}  // namespace rc
