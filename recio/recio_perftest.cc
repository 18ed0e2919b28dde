// Throughput of the record-I/O layer on value lines: free-format writes and reads of a million
// reals, formatted value lines, and the E22.15 conversion alone.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "format_number.h"
#include "recio.h"

namespace {

constexpr int kValues = 1000000;

// The fixed seed gives the same values on each run; magnitudes range from about 10^-30 to below
// 10^31 with either sign, so conversions meet many exponents.
std::vector<double> sampleValues() {
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::vector<double> v(kValues);
  for (double& x : v) x = mantissa(rng) * std::pow(10.0, exponent(rng));
  return v;
}

// The process id in the name keeps simultaneous runs from sharing one scratch file.
std::string scratchPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

// 0 when the file cannot be stat'ed.
off_t fileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

void BM_FreeWriteReals(benchmark::State& state) {
  std::vector<double> values = sampleValues();
  std::string path = scratchPath("recio-bench-free");
  for (auto _ : state) {
    recio::open(20, path);
    // Three reals fill 72 columns, so each statement writes one line.
    for (int i = 0; i < kValues; i += 3) recio::write(20, {values[i], values[i + 1], values[i + 2]});
    recio::close(20);
  }
  // Bytes per iteration are the size of the file the last iteration left.
  state.SetBytesProcessed(state.iterations() * fileSize(path));
  unlink(path.c_str());
}
BENCHMARK(BM_FreeWriteReals)->Unit(benchmark::kMillisecond);

void BM_FreeReadReals(benchmark::State& state) {
  std::vector<double> values = sampleValues();
  std::string path = scratchPath("recio-bench-free-read");
  // The file is written once before the loop, so only the reads are timed.
  recio::open(20, path);
  for (int i = 0; i < kValues; i += 3) recio::write(20, {values[i], values[i + 1], values[i + 2]});
  recio::close(20);
  double a, b, c;
  for (auto _ : state) {
    recio::open(21, path);
    for (int i = 0; i < kValues; i += 3) recio::read(21, {a, b, c});
    recio::close(21);
    // DoNotOptimize keeps the reads from being dropped as unused.
    benchmark::DoNotOptimize(a + b + c);
  }
  state.SetBytesProcessed(state.iterations() * fileSize(path));
  unlink(path.c_str());
}
BENCHMARK(BM_FreeReadReals)->Unit(benchmark::kMillisecond);

void BM_ValueLinesWriteRead(benchmark::State& state) {
  // Built once for every iteration; each record holds an E22.15 real, one blank and the text.
  static const recio::Layout kValueLine("(E22.15,1X,A)");
  std::vector<double> values = sampleValues();
  std::string path = scratchPath("recio-bench-lines");
  recio::Text<32> text("'<NAME(k1),B(7)>'");
  for (auto _ : state) {
    recio::open(22, path);
    for (int i = 0; i < kValues; ++i) recio::write(22, kValueLine, {values[i], text});
    recio::close(22);
    recio::open(22, path);
    double v;
    for (int i = 0; i < kValues; ++i) recio::read(22, kValueLine, {v, text});
    recio::close(22);
  }
  // Twice the file size: each iteration writes the file and then reads it back.
  state.SetBytesProcessed(state.iterations() * 2 * fileSize(path));
  unlink(path.c_str());
}
BENCHMARK(BM_ValueLinesWriteRead)->Unit(benchmark::kMillisecond);

void BM_FormatE22_15(benchmark::State& state) {
  std::vector<double> values = sampleValues();
  std::string out;
  for (auto _ : state) {
    for (double x : values) {
      out.clear();
      recio::appendEw(out, x, 22, 15);
      benchmark::DoNotOptimize(out.data());
    }
  }
  // 22 bytes per value, the width of an E22.15 field.
  state.SetBytesProcessed(state.iterations() * int64_t{kValues} * 22);
}
BENCHMARK(BM_FormatE22_15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
