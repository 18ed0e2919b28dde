// Records 9 and 10 of the first control file: the initial-value file, whose value lines give
// their value to every model product they fit, and the print-selection file, whose records put
// every model product they fit on the print list.
#ifndef BLASM_SELECTIONS_H_
#define BLASM_SELECTIONS_H_

#include "run_state.h"

namespace blasm {

/// Phase 9: reads record 9 and its file; INIT of each model product is the value of the last
/// record that fits it (names holding "~" refused), 0.0 without one.
void readInitialValues(BlasmRun& run);

/// Phase 10: reads record 10 and its file; every fit of a record and a model product adds the
/// product to NPRINT, in record order, then product order. Closes the first control file.
void readPrintSelection(BlasmRun& run);

}  // namespace blasm

#endif  // BLASM_SELECTIONS_H_
