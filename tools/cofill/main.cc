// cofill: merges the override values into the constants file named by "FILE_N3_.MOD".
#include <new>

#include "inpcvc.h"
#include "recio.h"

int main() {
  try {
    cofill::INPCVC();
  } catch (const std::bad_alloc&) {
    recio::outOfMemory();
  }
  recio::stop(0);
}
