// Allele-product variants: a template section whose products or constant records hold "!" in
// their "C" or "PC" value is assembled once per item of the block's own "PC" list, the item put
// into every such record.
#ifndef BLASM_ALLELE_VARIANTS_H_
#define BLASM_ALLELE_VARIANTS_H_

#include <string_view>
#include <vector>

#include "attr_list.h"
#include "run_state.h"

namespace blasm {

/// The records of a section that ask for allelic products.
struct AlleleMarks {
  std::vector<bool> products;   ///< section product j at [j-1]
  std::vector<bool> constants;  ///< constant record j at [j-1]
  int32_t active = 0;           ///< marked records of both groups
};

/// Marks the section products and constant records (as read, before inheritance) whose "C"
/// value holds "!", or failing that whose "PC" value does.
AlleleMarks markAlleleProducts(const SectionRecords& section);

/// The items of the block's own "PC" value split at ","; one empty item without a value.
/// Returns the item count (at most 100).
int32_t alleleItems(const attrlist::PackedList& block, std::string_view* items);

}  // namespace blasm

#endif  // BLASM_ALLELE_VARIANTS_H_
