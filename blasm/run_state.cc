/*
 * An early end holds when the run's mode word reads as an "on" flag.
 */
#include "run_state.h"

#include "record_ops.h"

namespace blasm {

bool BlasmRun::earlyEnd() const { return flagOn(modeWord.view()); }

}  // namespace blasm
