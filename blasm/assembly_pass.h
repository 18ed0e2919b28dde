// One assembly pass: the current template section assembled for one application of an extension
// record, filtered, counted, entered into the structure tables and written.
#ifndef BLASM_ASSEMBLY_PASS_H_
#define BLASM_ASSEMBLY_PASS_H_

#include "assembled_block.h"
#include "run_state.h"

namespace blasm {

/// Assembles the section for `app`: one block, or one block variant per allele item of block k
/// when section records ask for allelic products. Each block is dropped by the duplicate filter,
/// written as a template block, or counted, entered and written.
void runAssemblyPass(BlasmRun& run, const Application& app);

}  // namespace blasm

#endif  // BLASM_ASSEMBLY_PASS_H_
