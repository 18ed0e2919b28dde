// The model text writer: the lines of one kept block in the model text file (when record 8
// switches it on), the header store of the block file, and the advance of the constants total.
#ifndef BLASM_BLOCK_WRITER_H_
#define BLASM_BLOCK_WRITER_H_

#include "assembled_block.h"
#include "run_state.h"

namespace blasm {

/// Writes block `b` of the current section, applied as `app`: its lines when the model text file
/// is on; for a counted block (`counted`, not a template block) outside mode "<da>" its header
/// into the header store as entry IDR, and the constants total advanced by its constants.
void writeBlock(BlasmRun& run, const Application& app, const AssembledBlock& b, bool counted);

}  // namespace blasm

#endif  // BLASM_BLOCK_WRITER_H_
