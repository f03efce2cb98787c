/*
 * Scales an integer by a fraction in 64-bit arithmetic, rounding the magnitude and then restoring
 * the sign, so -7 * 6 / 4 gives -11.
 */
#include "dialog_units.h"

namespace platform::dialogs {

int MulDivRounded(int value, int numerator, int denominator) {
  if (denominator == 0) return 0;
  long long product = static_cast<long long>(value) * numerator;
  long long d = denominator;
  if (d < 0) {
    product = -product;
    d = -d;
  }
  const long long rounded =
      product >= 0 ? (2 * product + d) / (2 * d) : -((-2 * product + d) / (2 * d));
  return static_cast<int>(rounded);
}

}  // namespace platform::dialogs
