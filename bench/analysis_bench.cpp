// The estimator's cost on one real quarter-second buffer, beside two yardsticks in the
// same run: FFTW's 2048-point complex transform on the same data, and aubio's yinfft
// pitch on the same buffer. Ratios are printed after the table.
#include <aubio/aubio.h>
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/spectrum_analyser.h"
#include "host/audio_source.h"
#include "ratio_reporter.h"

namespace {

const std::string kRecording = std::string(TONEWISE_TEST_DATA) + "/corpus/violin_A4_+3c.wav";

// Quarter second number 2 of the recording: past the attack, as a tuner would see it.
const std::vector<std::uint8_t>& Buffer() {
  static const std::vector<std::uint8_t> buffer = [] {
    std::string error;
    auto source = platform::OpenFileSource(kRecording, error);
    std::vector<std::uint8_t> all(16000);
    const std::size_t got = source ? source->Read(all.data(), all.size()) : 0;
    if (got < 6000) {
      std::fprintf(stderr, "cannot read %s: %s\n", kRecording.c_str(), error.c_str());
      std::exit(1);
    }
    return std::vector<std::uint8_t>(all.begin() + 4000, all.begin() + 6000);
  }();
  return buffer;
}

void BM_Analyse(benchmark::State& state) {
  SpectrumAnalyser analyser;
  analyser.Initialise();
  const auto& b = Buffer();
  for (auto _ : state) {
    analyser.Analyse(b.data(), static_cast<std::int32_t>(b.size()));
    benchmark::DoNotOptimize(analyser.Frequency());
  }
}
BENCHMARK(BM_Analyse);

// The loaded transform input of the analyser: every fourth sample in bit-reversed order.
void LoadLikeTheAnalyser(SpectrumAnalyser& a, std::vector<double>& decimated) {
  const auto& b = Buffer();
  decimated.assign(2048, 0.0);
  for (int k = 0; k < 500; ++k) decimated[k] = (b[(499 - k) * 4] - 127.5) * 64.0;
  Complex* work = a.Work();
  for (int k = 0; k < 2048; ++k) work[a.BitReverse()[k]] = Complex{decimated[k], 0.0};
}

void BM_FourierTransform(benchmark::State& state) {
  SpectrumAnalyser a;
  a.Initialise();
  std::vector<double> decimated;
  for (auto _ : state) {
    state.PauseTiming();
    LoadLikeTheAnalyser(a, decimated);
    state.ResumeTiming();
    a.Transform();
    benchmark::DoNotOptimize(a.Work()[451].re);
  }
}
BENCHMARK(BM_FourierTransform);

// Reloading inside the timed loop costs the same for both transforms, so the pair of
// "with load" figures is the fairest ratio; the paused variants above are for reference.
void BM_FourierTransformWithLoad(benchmark::State& state) {
  SpectrumAnalyser a;
  a.Initialise();
  std::vector<double> decimated;
  LoadLikeTheAnalyser(a, decimated);
  std::vector<Complex> loaded(a.Work(), a.Work() + 2048);
  for (auto _ : state) {
    std::memcpy(a.Work(), loaded.data(), sizeof(Complex) * 2048);
    a.Transform();
    benchmark::DoNotOptimize(a.Work()[451].re);
  }
}
BENCHMARK(BM_FourierTransformWithLoad);

void BM_FftwComplex2048WithLoad(benchmark::State& state) {
  fftw_complex* in = fftw_alloc_complex(2048);
  fftw_complex* out = fftw_alloc_complex(2048);
  fftw_plan plan = fftw_plan_dft_1d(2048, in, out, FFTW_FORWARD, FFTW_MEASURE);
  SpectrumAnalyser a;
  a.Initialise();
  std::vector<double> decimated;
  LoadLikeTheAnalyser(a, decimated);
  std::vector<fftw_complex> loaded(2048);
  for (int k = 0; k < 2048; ++k) {
    loaded[k][0] = decimated[k];
    loaded[k][1] = 0.0;
  }
  for (auto _ : state) {
    std::memcpy(in, loaded.data(), sizeof(fftw_complex) * 2048);
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[451][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_FftwComplex2048WithLoad);

void BM_AubioYinfft(benchmark::State& state) {
  const auto& b = Buffer();
  aubio_pitch_t* pitch = new_aubio_pitch("yinfft", 2048, 2000, 8000);
  aubio_pitch_set_unit(pitch, "Hz");
  fvec_t* in = new_fvec(2000);
  fvec_t* out = new_fvec(1);
  for (int i = 0; i < 2000; ++i) in->data[i] = static_cast<smpl_t>((b[i] - 127.5) / 127.5);
  for (auto _ : state) {
    aubio_pitch_do(pitch, in, out);
    benchmark::DoNotOptimize(out->data[0]);
  }
  state.counters["hz"] = out->data[0];
  del_fvec(in);
  del_fvec(out);
  del_aubio_pitch(pitch);
}
BENCHMARK(BM_AubioYinfft);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_FourierTransformWithLoad", "BM_FftwComplex2048WithLoad"},
                               {"BM_Analyse", "BM_AubioYinfft"},
                               {"BM_FourierTransform", "BM_Analyse"}});
}
