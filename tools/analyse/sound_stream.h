#pragma once
// Cuts a sound into quarter seconds as it arrives and takes each through the reading path,
// holding no more of it than the quarter second being filled, so any length costs the same
// memory. Whether the sound was empty, too short or silent is known once its last samples
// are in; a last partial quarter second is not analysed.
#include <array>
#include <cstdint>
#include <functional>

#include "quarter_second.h"

class SoundStream {
 public:
  enum class Verdict { kAnalysed, kEmpty, kTooShort, kSilent };

  explicit SoundStream(std::int32_t trigger) : path(trigger) {}

  bool Start() { return path.Start(); }
  // Takes the next `count` samples; `each` gets every quarter second they complete, in order.
  void Feed(const std::uint8_t* samples, std::size_t count,
            const std::function<void(const QuarterSecond&)>& each);
  // What the sound was, from everything fed so far.
  Verdict Finish() const;

 private:
  QuarterSecondPath path;
  std::array<std::uint8_t, QuarterSecondPath::kBufferLength> quarter{};
  std::size_t filled = 0;
  std::uint64_t samples = 0;
  std::uint64_t quarters = 0;
  bool silent = true;  // every sample so far within one step of the recorder's silence
};
