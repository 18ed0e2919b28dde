// The minimisation library: vectors, functionals, the penalty function, the line searches and
// the random-cone search.
#ifndef MINLIB_MINLIB_H_
#define MINLIB_MINLIB_H_

#include "brent.h"
#include "functional.h"
#include "luch_l2.h"
#include "minimization_alg.h"
#include "penalty_func.h"
#include "poisk_ln.h"
#include "random_source.h"
#include "vector.h"

#endif  // MINLIB_MINLIB_H_
