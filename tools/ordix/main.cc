// ordix: writes the row-wise form of the sparsity pattern named by "FILE_N3_.MOD".
#include "recio.h"
#include "sortp2.h"

int main() {
  ordix::SORTP2();
  recio::stop(0);
}
