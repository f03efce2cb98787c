#pragma once
// One open wave-input device for the length of one capture run.
#include "platform/wavein.h"

class WaveInDevice {
 public:
  static constexpr int kOpenAttempts = 10;
  static constexpr DWORD kRetryPauseMs = 100;

  WaveInDevice() = default;
  virtual ~WaveInDevice();
  WaveInDevice(const WaveInDevice&) = delete;
  WaveInDevice& operator=(const WaveInDevice&) = delete;

  // Opens the default input in PCM with the given format, trying up to ten times with a
  // 100 ms pause after each failure; the result of the last attempt (0 = success).
  MMRESULT Open(DWORD samplesPerSecond, WORD bitsPerSample, WORD channels);
  // Stops recording and has the device hand every queued buffer back.
  void Halt();
  void Close();

  HWAVEIN device = nullptr;
};
