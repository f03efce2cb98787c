#pragma once
// Records every callback a device makes, as the program's callback would see it.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/wavein.h"

namespace wavein_test {

struct Delivery {
  HWAVEIN hwi;
  UINT message;
  DWORD_PTR instance;
  WAVEHDR* header;  // for WIM_DATA
  DWORD flags;      // the header's flags and length as they were in the callback
  DWORD bytes;
  std::vector<std::uint8_t> data;
  std::thread::id thread;
};

class CallbackLog {
 public:
  static void Proc(HWAVEIN hwi, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    reinterpret_cast<CallbackLog*>(instance)->Record(hwi, message, instance, param1);
  }

  DWORD_PTR Callback() const { return reinterpret_cast<DWORD_PTR>(&Proc); }
  DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }

  // Every delivery so far.
  std::vector<Delivery> All() const {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
  }
  std::vector<Delivery> Data() const {
    std::vector<Delivery> data;
    for (const Delivery& d : All())
      if (d.message == WIM_DATA) data.push_back(d);
    return data;
  }
  // Waits (real time) for `count` WIM_DATA deliveries in all.
  bool WaitForData(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex);
    return grew.wait_for(lock, limit, [&] { return dataCount >= count; });
  }
  // Makes each callback take this long, to catch calls that race a delivery.
  void SlowDown(std::chrono::microseconds pause) {
    std::lock_guard<std::mutex> lock(mutex);
    delay = pause;
  }

 private:
  void Record(HWAVEIN hwi, UINT message, DWORD_PTR instance, DWORD_PTR param1) {
    Delivery d{hwi, message, instance, nullptr, 0, 0, {}, std::this_thread::get_id()};
    if (message == WIM_DATA) {
      d.header = reinterpret_cast<WAVEHDR*>(param1);
      d.flags = d.header->dwFlags;
      d.bytes = d.header->dwBytesRecorded;
      d.data.assign(d.header->lpData, d.header->lpData + d.header->dwBytesRecorded);
    }
    std::chrono::microseconds pause;
    {
      std::lock_guard<std::mutex> lock(mutex);
      pause = delay;
    }
    if (pause.count() > 0) std::this_thread::sleep_for(pause);
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(std::move(d));
    if (message == WIM_DATA) ++dataCount;
    grew.notify_all();
  }

  mutable std::mutex mutex;
  std::condition_variable grew;
  std::vector<Delivery> log;
  std::size_t dataCount = 0;
  std::chrono::microseconds delay{0};
};

// A header with its own block, as the program's capture slots are.
struct Slot {
  explicit Slot(std::size_t size) : block(size, 0) {
    header = {};
    header.lpData = reinterpret_cast<LPSTR>(block.data());
    header.dwBufferLength = static_cast<DWORD>(size);
  }
  WAVEHDR header;
  std::vector<std::uint8_t> block;
};

inline WAVEFORMATEX TunerFormat() {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 8000;
  f.nAvgBytesPerSec = 8000;
  f.nBlockAlign = 1;
  f.wBitsPerSample = 8;
  f.cbSize = 0;
  return f;
}

}  // namespace wavein_test
