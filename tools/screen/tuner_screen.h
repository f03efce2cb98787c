#pragma once
// Reads a screenshot of the tuner the way a person reads the screen: the header text, which
// of On and Off is offered, the note, the two frequencies, the needle, the level meter and
// the trigger slider. It knows the screen's layout and matches the program's own artwork
// and title font against the pixels, so what it reports is what the screen shows, never
// the program's inner state. Used by the terminal read-out of `./run` and by the tests that
// drive the real binary.
#include <cstdint>
#include <string>
#include <vector>

namespace screen {

// An RGB picture, each pixel 0x00RRGGBB as in the host's surfaces. Unlike a surface it
// answers 0xFFFFFFFF (no colour the screen can show) for a point outside the picture, so
// the reader can look past an edge of a screen of another size without checking first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// False (with a reason) when the file is missing or not a PNG.
bool LoadPng(const std::string& path, Image& out, std::string& error);

struct TunerReading {
  // The header's text: a status text on the tuner screen, the About screen's title; "" when
  // the header is blank, "?" when it is none of the texts the program shows.
  std::string title;
  bool tunerScreen = false;  // the display is on screen
  bool onShown = false;      // the On button is offered (the tuner is off)
  bool offShown = false;     // the Off button is offered (the tuner measures)

  bool noteShown = false;
  char letter = 0;  // 'C' .. 'B'
  bool sharp = false;
  int octave = -1;
  bool frequencyShown = false;
  double frequency = 0.0;  // the measured frequency as drawn
  bool referenceShown = false;
  double reference = 0.0;  // the nearest note's frequency as drawn

  bool needleShown = false;
  int needle = 0;  // the lit group's middle, in segments from the row's middle (+ is sharp)

  int level = -1;    // the meter's fill in percent; -1 when not found
  int trigger = -1;  // the slider's position 0..100; -1 when not found
  // Where the slider's channel runs on screen (for a stylus to drag it); -1 when not found.
  int sliderRow = -1;
  int sliderLeft = -1;
  int sliderRight = -1;

  // Cents from the reference to the measured frequency, as the two numbers on screen give.
  double Cents() const;
};

// Reads the program's artwork and title font once; the reader is then pure.
class TunerScreenReader {
 public:
  // False when the artwork is not there (the program's resources are not linked in).
  bool Load();
  TunerReading Read(const Image& shot) const;

 private:
  struct Strip {
    Image image;
    int cellWidth = 0;
    int cellHeight = 0;
  };
  struct TitleText {
    std::string text;
    Image ink;  // 1 where the title font puts a pixel
  };

  bool LoadStrip(unsigned id, int cells, Strip& strip) const;
  // The strip cell whose pixels equal the shot's at (x, y), -1 for none, -2 all black.
  int MatchCell(const Image& shot, int x, int y, const Strip& strip, int cells) const;
  bool ShowsImage(const Image& shot, const Image& image, int left, int top, int right,
                  int bottom) const;
  std::string ReadTitle(const Image& shot) const;
  bool ReadNumber(const Image& shot, int x, int y, double& value) const;
  void ReadMeterAndSlider(const Image& shot, int below, TunerReading& out) const;

  Strip letters, octaveDigits, smallDigits, sharpSign, indicator;
  Image onImage, offImage;
  std::vector<TitleText> titles;
};

// One line: status, note, frequencies, cents, needle, level, trigger and the offered button.
std::string Describe(const TunerReading& reading);

}  // namespace screen
