/*
 * Prints the best fitness at every 10000th generation; this is the evolution's generation hook.
 */
#include "generation_report.h"

#include <iostream>

namespace gafit {

void reportGeneration(std::ostream& out, int generation, const population* pop) {
  // Reads only entry 0 as the best, so a missing or empty population is skipped; generation 0 is
  // reported.
  if (generation % 10000 != 0 || !pop || pop->size < 1) return;
  out << generation << "\t\t" << pop->entity_iarray[0]->fitness << std::endl;
}

}  // namespace gafit

bool report_generation(const int generation, population* pop) {
  gafit::reportGeneration(std::cout, generation, pop);
  return true;
}
