// ordix: writes the row-wise form of the sparsity pattern named by "FILE_N3_.MOD".
#include <new>

#include "recio.h"
#include "sortp2.h"

int main() {
  try {
    ordix::SORTP2();
  } catch (const std::bad_alloc&) {
    recio::outOfMemory();
  }
  recio::stop(0);
}
