// mezur: rescales the constants file named by "FILE_N3_.MOD" by the units factor.
#include "razmco.h"
#include "recio.h"

int main() {
  mezur::RAZMCO();
  recio::stop(0);
}
