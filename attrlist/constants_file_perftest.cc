// Rewriting a constants file of 149,999 constants (about 9.4 MB): the new text built in memory,
// and the whole replacement (built, written in pieces, flushed and renamed over the old file)
// against its floor, the same bytes written in the same pieces to a new file, flushed and
// renamed over the old one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "attrlist.h"
#include "constants_file.h"

namespace attrlist {
namespace {

constexpr int32_t kConstants = 149999;

struct Constants {
  RecordStore store{kConstants + 1, 4 * kConstants + 1, 40 * kConstants};
  std::vector<double> values;
};

// Records and values of the shape the model files hold: a name, a block, a kinetic value and a
// type, values between 0.1 and 10 with every digit used.
const Constants& constants() {
  static Constants* c = [] {
    auto* out = new Constants;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> value(0.1, 10.0);
    PackedList record;
    for (int32_t k = 1; k <= kConstants; ++k) {
      const Field line("<N(c" + std::to_string(k) + "),BLOCK(" + std::to_string(k / 150 + 1) + "),K(v" +
                       std::to_string(k % 499 + 1) + "),%T" + std::to_string(k % 7) + "(x)>");
      int32_t j = 0;
      ISCHBU(j, line, '<');
      POLNIM(j, line, record);
      out->store.append(record);
      out->values.push_back(value(rng));
    }
    return out;
  }();
  return *c;
}

std::string scratchPath(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid());
}

void BM_ConstantsFileText(benchmark::State& state) {
  const Constants& c = constants();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = constantsFileText(c.store, c.values, kConstants, '\'', EndMarker("++++"));
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
double smallest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double largest(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_ConstantsFileText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(11)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);

// The rewrite and its floor, one after the other in each iteration, so that both see the same
// moment of a shared machine; the counters give each one's time per rewrite.
void BM_RewriteAgainstCopy(benchmark::State& state) {
  const Constants& c = constants();
  const std::string text = constantsFileText(c.store, c.values, kConstants, '\'', EndMarker("++++"));
  const std::string path = scratchPath("constants-rewrite");
  const std::string temp = path + ".new";
  writeConstantsFile(3, FileName(path), c.store, c.values, kConstants, '\'', EndMarker("++++"));
  double rewrite = 0, copy = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    writeConstantsFile(3, FileName(path), c.store, c.values, kConstants, '\'', EndMarker("++++"));
    auto middle = std::chrono::steady_clock::now();
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t at = 0; at < text.size(); at += 256 * 1024) {
      const size_t n = std::min<size_t>(256 * 1024, text.size() - at);
      if (::write(fd, text.data() + at, n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
    }
    fsync(fd);
    close(fd);
    std::rename(temp.c_str(), path.c_str());
    auto end = std::chrono::steady_clock::now();
    rewrite += std::chrono::duration<double, std::milli>(middle - start).count();
    copy += std::chrono::duration<double, std::milli>(end - middle).count();
  }
  state.counters["rewrite_ms"] = rewrite / static_cast<double>(state.iterations());
  state.counters["copy_ms"] = copy / static_cast<double>(state.iterations());
  state.counters["ratio"] = rewrite / copy;
  unlink(path.c_str());
}
BENCHMARK(BM_RewriteAgainstCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ComputeStatistics("min", smallest)
    ->ComputeStatistics("max", largest);

}  // namespace
}  // namespace attrlist

BENCHMARK_MAIN();
