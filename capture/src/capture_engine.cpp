#include "capture/capture_engine.h"

#include "analysis/reading.h"
#include "capture/wave_in_device.h"
#include "platform/kernel.h"

CaptureEngine::~CaptureEngine() { Stop(); }

void CaptureEngine::PostStatus(WPARAM text) {
  PostMessage(notifyWindow, WM_CAPTURE_STATUS, text, 0);
}

bool CaptureEngine::BeginWork() {
  if (!analyserReady) {
    if (!analyser.Initialise()) return false;
    analyserReady = true;
  }
  return true;
}

DWORD CaptureEngine::EndWork() {
  PostStatus(kStatusStandby);
  return WorkerThread::EndWork();
}

void CaptureEngine::AnalyseAndRequeue(HWAVEIN device, int slot) {
  CaptureBuffer& b = buffers[slot];
  Reading reading;
  if (ReadBuffer(analyser, b.block.data, b.block.size, reading)) {
    PostMessage(notifyWindow, WM_CAPTURE_READING, static_cast<WPARAM>(reading.millihertz),
                static_cast<LPARAM>(reading.level));
  }
  waveInAddBuffer(device, &b.header, sizeof(WAVEHDR));
}

DWORD CaptureEngine::DoWork() {
  PostStatus(kStatusInput);
  WaveInDevice device;
  if (device.Open(kSampleRate, 8, 1) != MMSYSERR_NOERROR) return 0;

  // The previous run's hand-back may have left completion signals set; a new run starts
  // clean so it never takes a slot the device still holds.
  for (CaptureBuffer& b : buffers) ResetEvent(b.completion.handle);

  for (CaptureBuffer& b : buffers) {
    b.Allocate(kBufferBytes);
    if (waveInPrepareHeader(device.device, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
        waveInAddBuffer(device.device, &b.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
      device.Close();
      return 0;
    }
  }

  HANDLE waits[2] = {buffers[0].completion.handle, stopEvent.handle};
  int pending = -1;
  int next = 0;
  if (waveInStart(device.device) != MMSYSERR_NOERROR) {
    device.Close();
    return 0;
  }
  PostStatus(kStatusOn);

  for (;;) {
    // With a filled buffer waiting, only poll: a newer buffer or a stop request takes
    // precedence over analysing it. With nothing waiting there is nothing to do until one
    // of the two handles is signalled, so block instead of spinning.
    const DWORD timeout = pending < 0 ? INFINITE : 0;
    const DWORD result = WaitForMultipleObjects(2, waits, FALSE, timeout);
    if (result == WAIT_TIMEOUT) {
      if (pending >= 0) {
        AnalyseAndRequeue(device.device, pending);
        pending = -1;
      }
      continue;
    }
    if (result != WAIT_OBJECT_0) {  // the stop request, or the wait failed
      device.Halt();
      device.Close();
      return 0;
    }
    if (pending >= 0) waveInAddBuffer(device.device, &buffers[pending].header, sizeof(WAVEHDR));
    pending = next;
    next = (next + 1) % kBufferCount;
    waits[0] = buffers[next].completion.handle;
  }
}
