// mezur: rescales the constants file named by "FILE_N3_.MOD" by the units factor.
#include <new>

#include "razmco.h"
#include "recio.h"

int main() {
  try {
    mezur::RAZMCO();
  } catch (const std::bad_alloc&) {
    recio::outOfMemory();
  }
  recio::stop(0);
}
