// The head of the first control file: the quote character, record 1 with the marker file, and
// records 2 and 3 with the value-synonym and name-synonym dictionaries.
#ifndef BLASM_CONTROL_HEAD_H_
#define BLASM_CONTROL_HEAD_H_

#include "run_state.h"

namespace blasm {

/// Phases 1 to 4: leaves "FILE_N1_.MOD" open on unit 2, standing before record 4.
void readControlHead(BlasmRun& run);

}  // namespace blasm

#endif  // BLASM_CONTROL_HEAD_H_
