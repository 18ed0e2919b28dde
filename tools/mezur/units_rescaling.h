// Units rescaling of a model's constants, block by block: each block's type code decides which
// of its constants are multiplied or divided by the units factor. The rules are kept as a table
// (type codes and actions), tested one after another for every block, each rule whose codes
// hold the block's type applied in table order.
#ifndef TOOLS_MEZUR_UNITS_RESCALING_H_
#define TOOLS_MEZUR_UNITS_RESCALING_H_

#include <cstdint>
#include <string>
#include <vector>

namespace mezur {

/// The block structure as the structure file gives it: block I (1-based) has type code
/// typeCodes[I-1] and owns the constants pointers[I-1]+1 to pointers[I] (1-based, file order).
struct BlockStructure {
  std::vector<int32_t> typeCodes;  ///< METKA, one per block
  std::vector<int32_t> pointers;   ///< KPC, blocks + 1
};

/// How many of its constants a block of type code `type` must own for the rules it meets
/// (0, 1 or 2; rules that divide every constant need none beyond the first).
int32_t constantsTouched(int32_t type);
/// True when some rule divides a constant of a block of type code `type` by the factor.
bool divides(int32_t type);

/// Why a structure, factor or result is refused; empty when all is well.
struct Refusal {
  std::string message;  ///< the console text
  int32_t number = 0;   ///< the block or constant concerned, 0 when none
  explicit operator bool() const { return !message.empty(); }
};

/// Checks that the constant pointers fit `constantCount` constants: the first is 0, none falls,
/// the last is the constant count, and every block owns what its rules touch.
Refusal checkStructure(const BlockStructure& blocks, int32_t constantCount);
/// Checks that no block's rule divides by a units factor of zero.
Refusal checkFactor(const BlockStructure& blocks, double factor);

/// Applies the rules to `values` (constant n of the file is values[n-1]) and checks that every
/// result is finite. The structure must have passed `checkStructure`.
Refusal rescale(const BlockStructure& blocks, double factor, std::vector<double>& values);

}  // namespace mezur

#endif  // TOOLS_MEZUR_UNITS_RESCALING_H_
