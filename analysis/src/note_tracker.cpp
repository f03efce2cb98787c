#include "analysis/note_tracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/memory.h"

NoteTracker::~NoteTracker() { entries.DeleteAll(); }

bool NoteTracker::Reset(std::int32_t length) {
  // The ring index is taken modulo the length, so an empty ring cannot work.
  if (length < 1) return false;
  if (entries.Count() > length) KeepNewest(length);
  historyLength = length;
  correctionCount = 0;
  return entries.SetCapacity(length);
}

void NoteTracker::KeepNewest(std::int32_t length) {
  // A shorter ring cannot hold every entry of a longer one: the array would count more
  // entries than its block holds. The newest estimate moves to the ring's last place, where
  // the next Add finds it as the one before; the surplus entries are deleted.
  std::swap(entries[newest], entries[length - 1]);
  newest = length - 1;
  for (std::int32_t i = length; i < entries.Count(); ++i) {
    platform::Free(reinterpret_cast<void*>(entries[i]));
    entries[i] = 0;
  }
  // Shrinking the block only fails when no allocation succeeds at all; the history is then
  // forgotten rather than left with empty places.
  if (!entries.SetSize(length)) entries.DeleteAll();
}

bool NoteTracker::WithinQuarterTone(double g, double f) {
  const double a = f * kQuarterToneDown;
  const double b = f * kQuarterToneUp;
  return std::min(a, b) <= g && g <= std::max(a, b);
}

double NoteTracker::SnapToHarmonic(double a, double r) {
  const auto n = static_cast<std::int32_t>(std::floor(a / r + 0.5));
  if (n != 0) return n * r;
  return r / std::floor(r / a + 0.5);
}

double NoteTracker::Add(double f) {
  if (historyLength < 1) return 0.0;

  TrackerEntry* e;
  if (entries.Count() < historyLength) {
    // While the ring fills, an estimate that cannot be stored is dropped as if rejected:
    // the ring never holds an empty place and nothing else changes.
    e = static_cast<TrackerEntry*>(platform::Malloc(sizeof(TrackerEntry)));
    if (e == nullptr) return 0.0;
    if (!entries.Push(reinterpret_cast<PtrArray::Element>(e))) {
      platform::Free(e);
      return 0.0;
    }
    newest = entries.Count() - 1;
  } else {
    newest = (newest + 1) % historyLength;
    e = Entry(newest);
  }
  e->frequency = f;
  e->contributed = false;

  if (entries.Count() <= 1) {
    output = f;
    return 0.0;
  }
  TrackerEntry* p = Entry((historyLength - 1 + newest) % historyLength);
  const double g = p->frequency;

  if (WithinQuarterTone(g, f)) {
    correctionCount = 0;
    output = (g + f) * 0.5;
    e->contributed = true;
    return output;
  }

  // Fold a jump to a harmonic (or, below half of g, a sub-harmonic) back onto g.
  const auto n = static_cast<std::int32_t>(std::floor(f / g + 0.5));
  const double folded = n != 0 ? f / n : f * std::floor(g / f + 0.5);
  if (!WithinQuarterTone(g, folded)) return 0.0;

  double v;
  if (correctionCount < 4) {
    e->frequency = folded;
    v = folded;
  } else {
    // The fifth folded estimate in a row: the instrument really changed register.
    v = f;
    if (p->contributed) output = SnapToHarmonic(f, output);
  }
  ++correctionCount;
  e->contributed = true;
  output = (output + v) * 0.5;
  return output;
}
