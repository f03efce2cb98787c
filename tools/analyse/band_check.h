#pragma once
// Whether a quarter second's sound is a pitch outside the band the tuner shows. The tuner's
// analysis looks only inside the band, so a note above or below it leaves there no more than
// a weak spill, which then fails the trigger. Telling the two apart lets the companion say
// why nothing is shown: out of the band, rather than below the trigger.
#include <cstdint>
#include <vector>

#include "analysis/fourier_transform.h"

class BandCheck {
 public:
  BandCheck();

  // Builds the transform's tables; false when there is no room for them.
  bool Start();
  // True when the sound's strongest component lies outside 60 to 600 Hz, carries at least a
  // quarter of its power and is not an overtone of a note inside the band. Looks at up to
  // the first 2048 samples.
  bool PitchOutsideBand(const std::uint8_t* samples, std::int32_t count);

 private:
  // The power of the window's main lobe around `bin`.
  double LobePower(std::int32_t bin) const;

  FourierTransform transform;
  std::vector<double> window;
  std::vector<double> power;
};
