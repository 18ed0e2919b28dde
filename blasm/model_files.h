// The six model files named by the second control file "FILE_N2_.MOD": run parameters,
// structure, products, constants, print control and blocks.
#ifndef BLASM_MODEL_FILES_H_
#define BLASM_MODEL_FILES_H_

#include "run_state.h"

namespace blasm {

/// Phase 11: reads "FILE_N2_.MOD" record by record; each named file is opened, written whole and
/// closed before the next record is read.
void writeModelFiles(BlasmRun& run);

}  // namespace blasm

#endif  // BLASM_MODEL_FILES_H_
