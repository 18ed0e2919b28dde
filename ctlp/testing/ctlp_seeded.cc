// ctlp on a platform for tests: the same program with a fixed seed and clock, without the pause
// after the first model run and without lowering its priority (a test run must not starve
// behind the other tests), so that end-to-end runs are quick and reproducible.
#include "PoiskCtlpTaskImpl2.h"
#include "platform.h"

namespace {

class SeededPlatform : public ctlp::PosixPlatform {
 public:
  ctlp::LocalDateTime Now() override { return {5, 3, 2008, 9, 7}; }
  void Sleep(int) override {}
  std::uint32_t SeedClock() override { return 12345; }
  bool SetIdlePriority() override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  SeededPlatform platform;
  return ctlp::Main(argc, argv, platform);
}
