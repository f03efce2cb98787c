#pragma once
// Wave input: the handheld's calls for recording from the audio input, with its numbers
// and the behaviour the program relies on. Only one format exists here, PCM at 8000 Hz,
// 8-bit unsigned, mono (128 = silence); any other is refused.
//
// The sound comes from the source TONEWISE_AUDIO names, read afresh by every waveInOpen:
//   default       the desktop's default capture device (SDL2)
//   device:NAME   a capture device by the name ListCaptureDevices gives
// A device of these two keeps its pace while the sound server is away: it records silence
// and opens the source again in the background, and the sound comes back by itself. Once
// this process has recorded from such a source, opening it while it is away succeeds too.
//   file:PATH     a sound file, converted and played in real time on the host clock
//   demo          the built-in plucked strings, in real time on the host clock
//   tone:HZ       a pure tone, in real time on the host clock
//   none          no device: waveInOpen fails with MMSYSERR_NODRIVER
// Tests replace all of these with a scripted source (UseTestSource in host/wavein.h).
//
// The callback runs on one host thread per device, never on the caller's thread inside a
// call, except that waveInStop and waveInReset wait until the buffers they hand back have
// been through it. It must do no more than signal events: it runs while the device is
// between states, and a call into the device from it is not supported.
#include "platform/types.h"

using MMRESULT = UINT;

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct WAVEHDR {
  LPSTR lpData;
  DWORD dwBufferLength;
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};

using WAVEINPROC = void (*)(HWAVEIN hwi, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                            DWORD_PTR param2);

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);

constexpr DWORD CALLBACK_NULL = 0x00000;
constexpr DWORD CALLBACK_FUNCTION = 0x30000;

constexpr DWORD WHDR_DONE = 0x01;
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;

constexpr UINT WIM_OPEN = 0x3BE;
constexpr UINT WIM_CLOSE = 0x3BF;
constexpr UINT WIM_DATA = 0x3C0;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Number of input devices: 0 when TONEWISE_AUDIO is "none", otherwise 1 (the one the
// variable names; whether it really opens is only known by opening it).
UINT waveInGetNumDevs();

// Opens the input TONEWISE_AUDIO names (device WAVE_MAPPER or 0). `dwCallback` is a
// WAVEINPROC with CALLBACK_FUNCTION, or 0 with CALLBACK_NULL. WIM_OPEN has been delivered
// when it returns. Fails promptly when there is no device to open; *phwi is then null.
MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen);

// The size argument may be the handheld's 32 or this host's sizeof(WAVEHDR).
MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh);
MMRESULT waveInStart(HWAVEIN hwi);
MMRESULT waveInStop(HWAVEIN hwi);
MMRESULT waveInReset(HWAVEIN hwi);
MMRESULT waveInClose(HWAVEIN hwi);
