/*
 * Reports a failed internal check on standard output, then aborts after flushing every stream.
 */
#include "internal_check.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace gafit {

void internalCheckFailed(const char* message, const char* function, int line) {
  // Flushed first so buffered earlier output appears before the report.
  std::cout.flush();
  std::printf("FATAL ERROR: %s\nin %s at \"%s\" line %d\n", message, function, "gaul_definitions",
              line);
  std::cerr.flush();
  std::fflush(nullptr);
  std::abort();
}

}  // namespace gafit
