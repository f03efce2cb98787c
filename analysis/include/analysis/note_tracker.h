#pragma once
// Turns the stream of raw pitch estimates into the frequency the display shows: neighbours
// within a quarter tone are averaged, jumps to a harmonic or sub-harmonic are folded back,
// and a register change is followed once five estimates in a row have needed folding.
#include <cstdint>

#include "framework/ptr_array.h"

struct TrackerEntry {
  double frequency;
  bool contributed;
};

class NoteTracker {
 public:
  static constexpr double kQuarterToneUp = 1.029302236643492;
  static constexpr double kQuarterToneDown = 0.9715319411536059;

  NoteTracker() = default;
  ~NoteTracker();
  NoteTracker(const NoteTracker&) = delete;
  NoteTracker& operator=(const NoteTracker&) = delete;

  // Sets the ring length and forgets any folding streak; earlier estimates are kept, so
  // the first estimate afterwards is compared with the last one before. A shorter ring
  // than the entries stored keeps the newest of them and deletes the rest.
  bool Reset(std::int32_t length);
  // The new displayed frequency, or 0.0 when there is nothing to compare with yet or the
  // estimate fits neither the previous one nor one of its harmonics.
  double Add(double f);
  // The whole multiple or whole fraction of r nearest to a.
  static double SnapToHarmonic(double a, double r);
  // Whether g lies within a quarter tone of f, both ends included.
  static bool WithinQuarterTone(double g, double f);

  double Output() const { return output; }
  std::int32_t EntryCount() const { return entries.Count(); }

 private:
  TrackerEntry* Entry(std::int32_t index) const {
    return reinterpret_cast<TrackerEntry*>(entries[index]);
  }

  // Cuts a ring of more than `length` entries down to `length`, keeping the newest.
  void KeepNewest(std::int32_t length);

  PtrArray entries;
  std::int32_t newest = 0;
  std::int32_t historyLength = 0;
  std::int32_t correctionCount = 0;
  double output = 0.0;
};
