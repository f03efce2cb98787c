#include "analysis/fourier_transform.h"

#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/memory.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

FourierTransform::FourierTransform(std::int32_t size, double sampleRate)
    : size(size), sampleRate(sampleRate) {}

FourierTransform::~FourierTransform() { ReleaseTables(); }

void FourierTransform::ReleaseTables() {
  platform::Free(bitReverse);
  bitReverse = nullptr;
  if (twiddles != nullptr) {
    for (int s = 1; s <= stageCount; ++s) platform::Free(twiddles[s]);
  }
  platform::Free(twiddles);
  twiddles = nullptr;
  platform::Free(work);
  work = nullptr;
  tablesBuilt = false;
}

bool FourierTransform::BuildTables() {
  if (tablesBuilt) return true;
  if (size < 2 || (size & (size - 1)) != 0) return false;
  const std::int32_t n = size;
  scale = std::sqrt(static_cast<double>(n));

  std::int32_t stages = 0;
  for (std::uint32_t v = static_cast<std::uint32_t>(n - 1); v != 0; v >>= 1) ++stages;
  stageCount = stages;

  bitReverse = static_cast<std::int32_t*>(platform::Malloc(sizeof(std::int32_t) * n));
  work = static_cast<Complex*>(platform::Malloc(sizeof(Complex) * n));
  twiddles = static_cast<Complex**>(platform::Malloc(sizeof(Complex*) * (stages + 1)));
  if (bitReverse == nullptr || work == nullptr || twiddles == nullptr) {
    ReleaseTables();
    return false;
  }
  for (int s = 0; s <= stages; ++s) twiddles[s] = nullptr;

  for (int s = 1; s <= stages; ++s) {
    Complex* table = static_cast<Complex*>(platform::Malloc(sizeof(Complex) * n));
    if (table == nullptr) {
      ReleaseTables();
      return false;
    }
    const double span = static_cast<double>(1 << s);
    for (std::int32_t j = 0; j < n; ++j) {
      const double a = (j * 2 * kPi) / span;
      table[j] = Complex{std::cos(a), -std::sin(a)};
    }
    twiddles[s] = table;
  }

  // Incremental bit reversal: add one to r from its most significant bit downwards.
  std::int32_t r = 0;
  for (std::int32_t i = 0; i < n - 1; ++i) {
    bitReverse[i] = r;
    std::int32_t q = n / 2;
    while (r >= q) {
      r -= q;
      q /= 2;
    }
    r += q;
  }
  bitReverse[n - 1] = n - 1;

  tablesBuilt = true;
  return true;
}

namespace {

// One butterfly, in the operation order the estimator's figures were settled with:
// t = W x bottom; bottom = top - t; top = top + t.
inline void Butterfly(Complex& top, Complex& bottom, const Complex& w) {
  const double tr = w.re * bottom.re - w.im * bottom.im;
  const double ti = bottom.im * w.re + w.im * bottom.re;
  bottom.re = top.re - tr;
  bottom.im = top.im - ti;
  top.re = top.re + tr;
  top.im = top.im + ti;
}

void StageScalar(Complex* x, std::int32_t n, std::int32_t half, const Complex* table) {
  for (std::int32_t base = 0; base < n; base += 2 * half) {
    Complex* top = x + base;
    Complex* bottom = top + half;
    for (std::int32_t j = 0; j < half; ++j) Butterfly(top[j], bottom[j], table[j]);
  }
}

#if defined(__x86_64__)
// Two butterflies at once on processors with AVX2. Each lane does exactly the scalar
// operations (a - b computed as a + (-b), which is the same number), and nothing is
// fused, so the results are the same to the last bit.
__attribute__((target("avx2"))) void StageAvx2(Complex* x, std::int32_t n, std::int32_t half,
                                               const Complex* table) {
  const __m256d negateReal = _mm256_set_pd(0.0, -0.0, 0.0, -0.0);
  for (std::int32_t base = 0; base < n; base += 2 * half) {
    double* top = &x[base].re;
    double* bottom = &x[base + half].re;
    const double* w = &table[0].re;
    for (std::int32_t j = 0; j < 2 * half; j += 4) {
      const __m256d wv = _mm256_loadu_pd(w + j);
      const __m256d wr = _mm256_movedup_pd(wv);           // wr wr | wr wr
      const __m256d wi = _mm256_permute_pd(wv, 0xF);      // wi wi | wi wi
      const __m256d b = _mm256_loadu_pd(bottom + j);      // xr xi | xr xi
      const __m256d swapped = _mm256_permute_pd(b, 0x5);  // xi xr | xi xr
      const __m256d p1 = _mm256_mul_pd(wr, b);            // wr*xr, wr*xi
      const __m256d p2 = _mm256_mul_pd(wi, swapped);      // wi*xi, wi*xr
      // (wr*xr - wi*xi, xi*wr + wi*xr)
      const __m256d t = _mm256_add_pd(p1, _mm256_xor_pd(p2, negateReal));
      const __m256d tp = _mm256_loadu_pd(top + j);
      _mm256_storeu_pd(bottom + j, _mm256_sub_pd(tp, t));
      _mm256_storeu_pd(top + j, _mm256_add_pd(tp, t));
    }
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

}  // namespace

void FourierTransform::Transform() {
  // Every butterfly of a stage is independent, so each stage walks its groups in the
  // outer loop and the twiddle table and data in order in the inner one.
  std::int32_t half = 1;
  for (int s = 1; s <= stageCount; ++s) {
#if defined(__x86_64__)
    if (half >= 2 && HasAvx2()) {
      StageAvx2(work, size, half, twiddles[s]);
      half *= 2;
      continue;
    }
#endif
    StageScalar(work, size, half, twiddles[s]);
    half *= 2;
  }
}
