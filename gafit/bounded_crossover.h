// A two-point crossover that puts every gene outside its bounds back to the bounds' midpoint.
#ifndef GAFIT_BOUNDED_CROSSOVER_H_
#define GAFIT_BOUNDED_CROSSOVER_H_

#include "ga_engine.h"

/// ga_crossover_double_doublepoints, then every gene of the son, the daughter, the father and the
/// mother outside its bounds is set to the midpoint of the bounds, each reset reported on
/// standard error. Not registered by the program.
void bounded_crossover_double_doublepoints(population* pop, entity* father, entity* mother,
                                           entity* son, entity* daughter);

#endif  // GAFIT_BOUNDED_CROSSOVER_H_
