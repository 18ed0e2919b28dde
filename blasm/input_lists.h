// Records 4 to 6 of the first control file: the block-type library, the block template and the
// block list, each read into its store, with its listing when the record's flag word is on.
#ifndef BLASM_INPUT_LISTS_H_
#define BLASM_INPUT_LISTS_H_

#include <cstdint>

#include "run_state.h"

namespace blasm {

/// Record 4: the block-type library into the library store; sets the block-type count.
void readBlockTypeLibrary(BlasmRun& run);
/// Record 5: the first value line of the block template into the work record.
void readBlockTemplate(BlasmRun& run);
/// Record 6: the block list into the block table, each record numbered when it asks for it and
/// completed by the template's attributes; sets the number of blocks and the numbered flags.
void readBlockList(BlasmRun& run);

/// The sequence number `n` as the descriptor I10 writes it: right-justified in 10 columns.
attrlist::Text<10> numberText(int32_t n);

/// Replaces a "+" value of the record's STROKA attribute by `number`. Returns true when it did:
/// the value must be exactly "+"; the used length grows by 9 and may not pass 480.
bool numberRecord(attrlist::PackedList& record, const attrlist::Text<10>& number);

}  // namespace blasm

#endif  // BLASM_INPUT_LISTS_H_
