// The random draws of the cone search: one process-wide generator of uniform integers from 0
// to 32767, reseeded from the clock at the start of every search, and standard normal values by
// Marsaglia's polar method with a process-wide cache of one spare value.
//
// The shipped behaviour seeds from the current time in seconds. Tests make a search
// reproducible by replacing the seed clock (a fixed seed) or by installing their own source
// (a scripted sequence of draws); nothing is read from the environment.
#ifndef MINLIB_RANDOM_SOURCE_H_
#define MINLIB_RANDOM_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace MinLib {

// A source of uniform integers from 0 to 32767.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Restarts the sequence from seed.
  virtual void Seed(std::uint32_t seed) = 0;
  // The next integer, 0 <= value <= 32767.
  virtual int Next15() = 0;
};

// The shipped generator: the linear congruential generator s = s*1103515245 + 12345 (mod 2^32),
// giving bits 16 to 30 of the new state.
class Lcg15Source : public RandomSource {
 public:
  explicit Lcg15Source(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) override { state_ = seed; }
  int Next15() override;

 private:
  std::uint32_t state_;
};

// A test source that hands out a fixed list of integers in order, from the start again after
// the last one; Seed is ignored. Counts the draws taken.
class ScriptedSource : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<int> draws) : draws_(std::move(draws)) {}
  void Seed(std::uint32_t) override {}
  int Next15() override;
  // Draws taken so far.
  std::size_t taken() const { return taken_; }

 private:
  std::vector<int> draws_;
  std::size_t taken_ = 0;
};

// Seed clock: returns the seed for the next search.
using SeedClock = std::uint32_t (*)();

// The process-wide source (the shipped generator unless a test installed another).
RandomSource& CurrentRandomSource();
// Installs source as the process-wide source (not owned); nullptr restores the shipped one.
void InstallRandomSource(RandomSource* source);
// Replaces the seed clock; nullptr restores the shipped one (current time in seconds).
void SetSeedClock(SeedClock clock);
// Seeds the process-wide source from the seed clock (done at the start of every search).
void SeedFromClock();
// One uniform draw U = integer * 2^-15, 0 <= U < 1.
double UniformDraw();
// A standard normal value (polar method); a cached spare value is returned first.
double GaussRandom();
// Empties the cache of GaussRandom (for tests; the shipped program never clears it).
void ResetGaussCache();

// Installs a source and a seed clock for the lifetime of the object and restores the shipped
// ones (and an empty Gauss cache) afterwards. For tests.
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(RandomSource* source, SeedClock clock = nullptr);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
};

}  // namespace MinLib

#endif  // MINLIB_RANDOM_SOURCE_H_
