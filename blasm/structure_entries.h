// The structure entries of a counted block: its type code and header key, its products as model
// products (a product that fits an existing model product both ways shares it), and its
// constants as new model constants with their values.
#ifndef BLASM_STRUCTURE_ENTRIES_H_
#define BLASM_STRUCTURE_ENTRIES_H_

#include <cstdint>
#include <vector>

#include "assembled_block.h"
#include "model_tables.h"

namespace attrlist {
struct AttributeViews;
struct MatchKey;
}

namespace blasm {

/// The first of model products 1 to IDP that fits `product` both ways, 0 when none does,
/// trying every model product in order.
int32_t findModelProductByScan(const ModelTables& t, const attrlist::AttributeViews& product);

/// The answer of findModelProductByScan, trying only the model products that the index offers
/// for the product's key.
int32_t findModelProduct(const ModelTables& t, const attrlist::AttributeViews& product,
                         const attrlist::MatchKey& key);

/// Makes the structure entries of counted block IDR (already counted) from the assembled block:
/// METKA, IREJM, NPC, NPM (entering new model products), KPC, the model constants and CVAL from
/// `values` (value c of constant c; a constant without a read value takes 0.0).
void enterCountedBlock(ModelTables& t, int32_t typeIndex, int32_t headerKey, const AssembledBlock& b,
                       const std::vector<double>& values);

}  // namespace blasm

#endif  // BLASM_STRUCTURE_ENTRIES_H_
