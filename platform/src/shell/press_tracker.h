#pragma once
// The stylus on a row of buttons: which part went down, whether the stylus is still over
// it, and whether lifting it there counts as a press. Parts are small non-negative
// numbers; kNone is "nothing".
namespace platform::shell {

class PressTracker {
 public:
  static constexpr int kNone = -1;

  // Stylus down over `part` (kNone: over nothing that takes presses).
  void Down(int part) {
    part_ = part;
    inside_ = part != kNone;
  }
  // Stylus moved over `part`; true when what is shown pressed changed.
  bool Move(int part) {
    if (part_ == kNone) return false;
    const bool inside = part == part_;
    const bool changed = inside != inside_;
    inside_ = inside;
    return changed;
  }
  // Stylus up over `part`: the pressed part when it is lifted where it went down, else
  // kNone. The tracker is idle afterwards.
  int Up(int part) {
    const int pressed = (part_ != kNone && part == part_) ? part_ : kNone;
    Cancel();
    return pressed;
  }
  void Cancel() {
    part_ = kNone;
    inside_ = false;
  }

  bool Active() const { return part_ != kNone; }
  // The part to draw pressed now, or kNone.
  int Shown() const { return inside_ ? part_ : kNone; }

 private:
  int part_ = kNone;
  bool inside_ = false;
};

}  // namespace platform::shell
