// Progress report of the evolution: the best fitness of every 10000th generation.
#ifndef GAFIT_GENERATION_REPORT_H_
#define GAFIT_GENERATION_REPORT_H_

#include <ostream>

#include "ga_engine.h"

namespace gafit {

/// Writes "<generation>\t\t<best fitness>" to `out` when the generation is a multiple of 10000
/// (0 included) and the population holds a candidate.
void reportGeneration(std::ostream& out, int generation, const population* pop);

}  // namespace gafit

/// The generation hook: reportGeneration on standard output; always answers true.
bool report_generation(const int generation, population* pop);

#endif  // GAFIT_GENERATION_REPORT_H_
