#include "random_source.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace MinLib {

int Lcg15Source::Next15() {
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int>((state_ >> 16) & 0x7FFF);
}

int ScriptedSource::Next15() {
  if (draws_.empty()) {
    // A script without draws cannot drive a search; stop rather than loop for ever.
    std::fputs("MinLib::ScriptedSource: no draws\n", stderr);
    std::abort();
  }
  const int draw = draws_[taken_ % draws_.size()];
  ++taken_;
  return draw;
}

namespace {

std::uint32_t CurrentTimeSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

Lcg15Source& ShippedSource() {
  static Lcg15Source source;
  return source;
}

RandomSource* g_source = nullptr;  // nullptr: the shipped source
SeedClock g_clock = nullptr;       // nullptr: the current time

// The spare value of the polar method, shared by every search of the process.
bool g_gauss_cached = false;
double g_gauss_spare = 0.0;

}  // namespace

RandomSource& CurrentRandomSource() { return g_source ? *g_source : ShippedSource(); }

void InstallRandomSource(RandomSource* source) { g_source = source; }

void SetSeedClock(SeedClock clock) { g_clock = clock; }

void SeedFromClock() { CurrentRandomSource().Seed(g_clock ? g_clock() : CurrentTimeSeconds()); }

double UniformDraw() { return CurrentRandomSource().Next15() * (1.0 / 32768.0); }

double GaussRandom() {
  if (g_gauss_cached) {
    g_gauss_cached = false;
    return g_gauss_spare;
  }
  double e1, e2, w;
  do {
    e1 = 2 * UniformDraw() - 1;
    e2 = 2 * UniformDraw() - 1;
    w = e2 * e2 + e1 * e1;
  } while (w > 1 || w == 0);
  const double g = std::pow(-2 * std::log(w) / w, 0.5);
  g_gauss_spare = e1 * g;
  g_gauss_cached = true;
  return e2 * g;
}

void ResetGaussCache() { g_gauss_cached = false; }

ScopedRandomSource::ScopedRandomSource(RandomSource* source, SeedClock clock) {
  InstallRandomSource(source);
  SetSeedClock(clock);
  ResetGaussCache();
}

ScopedRandomSource::~ScopedRandomSource() {
  InstallRandomSource(nullptr);
  SetSeedClock(nullptr);
  ResetGaussCache();
}

}  // namespace MinLib
