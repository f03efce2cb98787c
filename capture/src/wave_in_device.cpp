/*
 * Opens the wave input with retries and shuts it down; a null device means closed, which makes
 * repeated closes harmless.
 */
#include "capture/wave_in_device.h"

#include "capture/capture_buffer.h"
#include "platform/kernel.h"

WaveInDevice::~WaveInDevice() { Close(); }

MMRESULT WaveInDevice::Open(DWORD samplesPerSecond, WORD bitsPerSample, WORD channels) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = samplesPerSecond;
  // For 8-bit mono, 8 * 1 / 8 = 1 byte a frame, so 8000 Hz gives 8000 bytes a second.
  format.nBlockAlign = static_cast<WORD>(bitsPerSample * channels / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond;
  format.wBitsPerSample = bitsPerSample;
  format.cbSize = 0;

  MMRESULT result = MMSYSERR_ERROR;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    result =
        waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&WaveInCompletion),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
    if (result == MMSYSERR_NOERROR) return result;
    device = nullptr;
    // Ten failures cost about a second, since the last one pauses too.
    Sleep(kRetryPauseMs);
  }
  return result;
}

void WaveInDevice::Halt() {
  if (device == nullptr) return;
  waveInStop(device);
  waveInReset(device);
}

void WaveInDevice::Close() {
  if (device == nullptr) return;
  // waveInClose refuses while buffers are queued, so the reset in Halt must return them first.
  Halt();
  waveInClose(device);
  device = nullptr;
}
