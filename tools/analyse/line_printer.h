#pragma once
// One line per quarter second, as CSV or as a table a musician can read, after a header
// that the first line brings (so a sound that turns out to be unusable prints nothing).
#include <cstdint>
#include <string>
#include <utility>

#include "quarter_second.h"

class LinePrinter {
 public:
  LinePrinter(bool csv, std::string what, std::int32_t trigger)
      : csv(csv), what(std::move(what)), trigger(trigger) {}

  void Header();
  void Line(const QuarterSecond& q);

 private:
  bool csv;
  std::string what;
  std::int32_t trigger;
  bool headed = false;
};
