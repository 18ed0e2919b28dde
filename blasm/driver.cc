#include "driver.h"

#include <memory>

#include "block_loop.h"
#include "control_head.h"
#include "extension_walk.h"
#include "model_files.h"
#include "selections.h"
#include "input_lists.h"

namespace blasm {

void runPhases(BlasmRun& run, const AssemblyHook& assemble) {
  // Phase 0: the copy-file names and the plus character, before any file is opened.
  run.copyNames.fill();
  run.plus = '+';
  // Phases 1 to 4: quote character, record 1 with the marker file, the two dictionaries.
  readControlHead(run);
  // Phases 5 to 7: block-type library, block template, block list.
  readBlockTypeLibrary(run);
  readBlockTemplate(run);
  readBlockList(run);
  // Phase 8: records 7 and 8 and the block loop.
  readOutputRecords(run);
  runBlockLoop(run, assemble);
  // Mode "<da>" ends the run here.
  if (run.earlyEnd()) return;
  // Phases 9 and 10: initial values and print selection; phase 11: the model files.
  readInitialValues(run);
  readPrintSelection(run);
  writeModelFiles(run);
}

void BLASM() {
  auto run = std::make_unique<BlasmRun>();
  runPhases(*run, assembleGroupPair);
}

}  // namespace blasm
