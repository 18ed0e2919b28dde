// Records 7 and 8 and the block loop: for every block its gene map files into the gene table
// (with the gene list file and the block's map copy), then its model template files.
#ifndef BLASM_BLOCK_LOOP_H_
#define BLASM_BLOCK_LOOP_H_

#include "run_state.h"
#include "template_reader.h"

namespace blasm {

/// Records 7 and 8: the gene list and model text files, opened when their flag words are on.
void readOutputRecords(BlasmRun& run);
/// Runs blocks 1 to the number of blocks, then writes the closing lines of the gene list and
/// model text files and closes them. `assemble` runs after every constants group.
void runBlockLoop(BlasmRun& run, const AssemblyHook& assemble);
/// Reads the gene map files named by the MAP_ADRES value of the work record (block k) into the
/// gene table.
void readGeneMaps(BlasmRun& run);
/// Appends "#" to the name of a numbered block's Str attribute and writes the three debug lines
/// of unit 112; a record without Str is left as it is.
void markNumberedGene(attrlist::PackedList& gene);

}  // namespace blasm

#endif  // BLASM_BLOCK_LOOP_H_
