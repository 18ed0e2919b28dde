// What the fuzz targets of ctlp's readers share: a console that discards its lines and a
// platform that does nothing (no program is run, no time passes).
#ifndef FUZZ_CTLP_FUZZ_SUPPORT_H_
#define FUZZ_CTLP_FUZZ_SUPPORT_H_

#include <cstdint>
#include <string>

#include "platform.h"

namespace fuzz {

/// Sends ctlp's console lines nowhere from now on.
void silenceCtlpConsole();

/// A platform on which nothing happens.
class IdlePlatform : public ctlp::Platform {
 public:
  bool SetIdlePriority() override { return true; }
  ctlp::LocalDateTime Now() override { return {}; }
  void Sleep(int) override {}
  void RunProgram(const std::string&) override {}
  std::uint32_t SeedClock() override { return 1; }
};

}  // namespace fuzz

#endif  // FUZZ_CTLP_FUZZ_SUPPORT_H_
