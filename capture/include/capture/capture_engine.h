#pragma once
// Records on a thread of its own, analyses the newest filled buffer and posts status
// texts, readings and its end to the tuner screen.
#include "analysis/spectrum_analyser.h"
#include "capture/capture_buffer.h"
#include "capture/worker_thread.h"
#include "platform/windows.h"

constexpr UINT WM_CAPTURE_STATUS = WM_APP + 2;
constexpr UINT WM_CAPTURE_ENDED = WM_APP + 3;
constexpr UINT WM_CAPTURE_READING = WM_APP + 4;

// Status texts the engine posts, by string-resource number.
constexpr WPARAM kStatusInput = 101;    // "Input..."
constexpr WPARAM kStatusOn = 103;       // "On"
constexpr WPARAM kStatusStandby = 104;  // "Standby"

class CaptureEngine : public WorkerThread {
 public:
  static constexpr int kBufferCount = 10;
  static constexpr std::int32_t kBufferBytes = 2000;
  static constexpr DWORD kSampleRate = 8000;

  CaptureEngine() = default;
  // Stops a run still going, so the thread never outlives the buffers it uses.
  ~CaptureEngine() override;

  // The analyser is initialised once, on the first run.
  bool AnalyserReady() const { return analyserReady; }

 protected:
  bool BeginWork() override;
  DWORD EndWork() override;
  DWORD DoWork() override;
  // Analyses one filled slot, posts its reading and hands the slot back to the device.
  // Virtual so a test can act at the very moment of an analysis.
  virtual void AnalyseAndRequeue(HWAVEIN device, int slot);

 private:
  friend class CaptureEngineProbe;  // tests reach the slots to stage exact orders of events

  void PostStatus(WPARAM text);

  CaptureBuffer buffers[kBufferCount];
  SpectrumAnalyser analyser;
  bool analyserReady = false;
};
