#pragma once
// Radix-2 decimation-in-time FFT of a fixed length, in place on its own work array.
// Each stage keeps a table of its own twiddle factors, computed once.
#include <cstdint>

struct Complex {
  double re;
  double im;
};

class FourierTransform {
 public:
  FourierTransform(std::int32_t size, double sampleRate);
  ~FourierTransform();
  FourierTransform(const FourierTransform&) = delete;
  FourierTransform& operator=(const FourierTransform&) = delete;

  // Builds the bit-reversal and twiddle tables unless they exist; false when storage
  // cannot be obtained (whatever was allocated is released again).
  bool BuildTables();
  // Transforms `work` in place: the unnormalised forward transform (negative exponent)
  // of a sequence loaded in bit-reversed order.
  void Transform();

  std::int32_t Size() const { return size; }
  double SampleRate() const { return sampleRate; }
  std::int32_t StageCount() const { return stageCount; }
  double Scale() const { return scale; }
  bool TablesBuilt() const { return tablesBuilt; }
  const std::int32_t* BitReverse() const { return bitReverse; }
  Complex* Work() { return work; }
  const Complex* StageTable(int stage) const { return twiddles[stage]; }

 protected:
  void ReleaseTables();

  std::int32_t size;
  double sampleRate;
  std::int32_t stageCount = 0;
  double scale = 0.0;
  std::int32_t* bitReverse = nullptr;
  Complex* work = nullptr;
  Complex** twiddles = nullptr;
  bool tablesBuilt = false;
};
