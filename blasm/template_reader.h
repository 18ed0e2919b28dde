// The model template reader: for block k, the files named by its MOD_ADRES value, cut into
// sections (a header, a products group, then pairs of extension and constants groups) with the
// values of every constants group, optionally echoed into the block's template copy.
#ifndef BLASM_TEMPLATE_READER_H_
#define BLASM_TEMPLATE_READER_H_

#include <functional>
#include <string_view>

#include "run_state.h"

namespace blasm {

/// Runs after every constants group with the section's records in `run.section`: the place
/// where block assembly joins the reader.
using AssemblyHook = std::function<void(BlasmRun&)>;

/// Reads the model template files of block k (the work record) and hands every pair of an
/// extension group and a constants group to `assemble`.
void readBlockTemplates(BlasmRun& run, const AssemblyHook& assemble);

/// True for a template line that is passed over: all blank, or "/*" or "*/" in columns 2 and 3.
bool isSkippedLine(std::string_view line);

/// The header key: the digit that begins the value of the header's J, 0 without one.
int32_t headerKey(const attrlist::PackedList& header);

/// The first library entry (1 to `count`) whose B value equals the header's B value, or
/// `previous` when none does (or the header has no B).
int32_t blockTypeIndex(const attrlist::PackedList& header, const attrlist::RecordStore& library,
                       int32_t count, int32_t previous);

}  // namespace blasm

#endif  // BLASM_TEMPLATE_READER_H_
