#include "analysis/refine_peak.h"

double InterpolateAt(const double* x, const double* y, int n, double t) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double numerator = 1.0;
    for (int j = 0; j < n; ++j) {
      if (j != i) numerator = (t - x[j]) * numerator;
    }
    double denominator = 1.0;
    for (int k = 0; k < n; ++k) {
      if (k != i) denominator = (x[i] - x[k]) * denominator;
    }
    sum = (numerator / denominator) * y[i] + sum;
  }
  return sum;
}

namespace {
// InterpolateAt with the denominators, which do not depend on t, worked out once: the
// same products in the same order, so every value is the same to the last bit.
class Interpolator {
 public:
  static constexpr int kMaxPoints = 8;

  Interpolator(const double* x, const double* y, int n) : x(x), y(y), n(n) {
    for (int i = 0; i < n; ++i) {
      double d = 1.0;
      for (int k = 0; k < n; ++k) {
        if (k != i) d = (x[i] - x[k]) * d;
      }
      denominator[i] = d;
    }
  }

  double At(double t) const {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      double numerator = 1.0;
      for (int j = 0; j < n; ++j) {
        if (j != i) numerator = (t - x[j]) * numerator;
      }
      sum = (numerator / denominator[i]) * y[i] + sum;
    }
    return sum;
  }

 private:
  const double* x;
  const double* y;
  int n;
  double denominator[kMaxPoints];
};
}  // namespace

double RefinePeak(const double* x, const double* y, int n, double step) {
  const int m = n / 2;
  double bestPosition = x[m];
  double bestValue = y[m];
  // Search only towards the higher neighbour: the true maximum lies on that side.
  double start;
  double end;
  if (y[m + 1] > y[m - 1]) {
    start = x[m];
    end = x[m + 1];
  } else {
    start = x[m - 1];
    end = x[m];
  }
  if (start < end) {
    const bool small = n <= Interpolator::kMaxPoints;
    const Interpolator fast(x, y, small ? n : 0);
    double t = start;
    do {
      const double v = small ? fast.At(t) : InterpolateAt(x, y, n, t);
      if (v > bestValue) {
        bestPosition = t;
        bestValue = v;
      }
      t = t + step;
    } while (t < end);
  }
  return bestPosition;
}
