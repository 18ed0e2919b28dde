// The translator's main routine: the phases of one run, in their fixed order.
#ifndef BLASM_DRIVER_H_
#define BLASM_DRIVER_H_

#include "run_state.h"
#include "template_reader.h"

namespace blasm {

/// Runs every phase once, in order, on `run`, and returns at the normal or the early end.
/// `assemble` runs after every constants group of the model templates.
void runPhases(BlasmRun& run, const AssemblyHook& assemble);

/// The main routine of the program: one run in the working directory.
void BLASM();

}  // namespace blasm

#endif  // BLASM_DRIVER_H_
