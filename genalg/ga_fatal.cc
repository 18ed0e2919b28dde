// The fatal check report: one fixed layout on standard output, every stream flushed, then an
// abnormal end, so that a failed check never leaves half-written output behind.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "ga_engine.h"

void ga_fatal_error(const char* message, const char* function, const char* file, int line) {
  std::cout.flush();
  std::printf("FATAL ERROR: %s\nin %s at \"%s\" line %d\n", message, function, file, line);
  std::fflush(nullptr);
  std::abort();
}
