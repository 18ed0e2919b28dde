// cofill: merges the override values into the constants file named by "FILE_N3_.MOD".
#include "inpcvc.h"
#include "recio.h"

int main() {
  cofill::INPCVC();
  recio::stop(0);
}
