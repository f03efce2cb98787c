#include "display/note_arithmetic.h"

#include <cmath>
#include <cstdlib>

const std::int32_t kLetterCell[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
const std::int32_t kNatural[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};

double NoteNumber(double hz) {
  return ((std::log(hz) - std::log(440.0)) / std::log(2.0) + 4) * 12 + 21;
}

double NoteFrequency(std::int32_t n) {
  return std::pow(2.0, (n - 9) * (1.0 / 12.0)) * 13.75;
}

double Hundredths(double x) {
  // Converting to an integer is only defined for values the integer can hold. Anything
  // larger is a whole number already (so a whole number of hundredths), and a value that is
  // not a number or infinite has no hundredths: both come back unchanged, for the caller's
  // check to ignore.
  constexpr double kIntegerReach = 9.0e16;  // 100 times this still fits in 63 bits
  if (!(std::fabs(x) < kIntegerReach)) return x;
  return static_cast<double>(static_cast<long long>(std::floor(x * 100 + 0.5))) * 0.01;
}

double NeedleTarget(double dev) {
  if (dev >= -0.01 && dev <= 0.01) return 0.0;
  return (std::fabs(dev) - 0.01) * dev * 2.0408163265306123;
}

NoteReading ReadNote(double hz) {
  NoteReading r;
  r.noteNumber = NoteNumber(hz);
  r.note = static_cast<std::int32_t>(std::floor(r.noteNumber + 0.5));
  r.deviation = r.noteNumber - r.note;
  r.needleTarget = NeedleTarget(r.deviation);
  r.reference = NoteFrequency(r.note);
  return r;
}

std::string NoteName(std::int32_t note) {
  static const char kLetters[] = "CDEFGAB";
  // Floor division keeps pitch class and octave right for notes below C-1 as well.
  const std::int32_t pitchClass = ((note % 12) + 12) % 12;
  const std::int32_t octave = (note - pitchClass) / 12 - 1;
  std::string name(1, kLetters[kLetterCell[pitchClass]]);
  if (kNatural[pitchClass] == 0) name += '#';
  name += std::to_string(octave);
  return name;
}
