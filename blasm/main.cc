// blasm, the model translator: reads the model description named by "FILE_N1_.MOD" in the
// working directory and assembles the model. No command line, no environment.
#include <new>

#include "driver.h"
#include "recio.h"

int main() {
  try {
    blasm::BLASM();
  } catch (const std::bad_alloc&) {
    recio::outOfMemory();
  }
  recio::stop(0);
}
