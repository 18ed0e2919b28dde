// The walk of an extension group: which extension records are applied, and how often. A record
// whose "E" value is the second code is applied once; any other is applied once per gene of the
// block it matches; a selector record ("Z" value "+") applies its gene matches to the records
// that follow it. Every application is one assembly pass.
#ifndef BLASM_EXTENSION_WALK_H_
#define BLASM_EXTENSION_WALK_H_

#include "run_state.h"

namespace blasm {

/// Assembles the current section's extension group and constants group: the hook the model
/// template reader calls after every constants group.
void assembleGroupPair(BlasmRun& run);

}  // namespace blasm

#endif  // BLASM_EXTENSION_WALK_H_
