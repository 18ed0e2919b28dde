// The duplicate-block filter: whether an assembled block is dropped before it is counted, because
// its header says so ("VMODEL") or because a counted block has the same type code, header key,
// product and constant counts, and products and constants that fit its own both ways as
// templates (the first two products crosswise, too, for the block types "<=>" and "XY>W").
#ifndef BLASM_DUPLICATE_FILTER_H_
#define BLASM_DUPLICATE_FILTER_H_

#include <cstdint>

#include "assembled_block.h"
#include "attr_list.h"
#include "model_tables.h"

namespace blasm {

/// The block the filter is asked about.
struct FilterQuery {
  int32_t typeIndex = 0;
  int32_t headerKey = 0;
  const attrlist::PackedList* header = nullptr;
  const AssembledBlock* block = nullptr;
};

/// FLTRBL: true ("da", drop) or false ("no", keep), scanning counted blocks 1 to IDR in order.
bool FLTRBL(const FilterQuery& q, const ModelTables& t);

/// The answer of FLTRBL, trying only the counted blocks that the block index offers.
bool isDuplicateBlock(const FilterQuery& q, const ModelTables& t);

/// Notes counted block `i`, whose structure entries are made, in the block index.
void indexCountedBlock(ModelTables& t, int32_t i);

}  // namespace blasm

#endif  // BLASM_DUPLICATE_FILTER_H_
