// Every table bound of the translator in one place. Stores grow on demand but refuse the first
// entry past these bounds with the capacity diagnostic, so a small model needs little memory while
// a large one meets exactly the limits users know.
#ifndef BLASM_CAPACITIES_H_
#define BLASM_CAPACITIES_H_

#include <cstddef>

#include "attr_list.h"

namespace blasm {

/// A record store's three bounds: entries (the end-marker record included), attributes, pool characters.
struct StoreBounds {
  size_t entries;
  size_t attributes;
  size_t characters;
};

/// Block-type library store: at most 499 types plus the end-marker record.
constexpr StoreBounds kLibraryBounds{500, 50000, 48000};
/// Block table: at most 24,999 blocks plus the end-marker record.
constexpr StoreBounds kBlockTableBounds{25000, 2500000, 2400000};
/// Gene table of the current block.
constexpr StoreBounds kGeneTableBounds{25000, 2500000, 2400000};
/// Products of the current template section.
constexpr StoreBounds kSectionProductBounds{25000, 2500000, 960000};
/// Extension records of the current extension group.
constexpr StoreBounds kExtensionBounds{10000, 1000000, 960000};
/// Constant records of the current constants group.
constexpr StoreBounds kConstantBounds{10000, 1000000, 960000};

/// Assembled products of one assembly pass.
constexpr StoreBounds kBlockProductBounds{25000, 2500000, 960000};
/// Assembled constants of one assembly pass.
constexpr StoreBounds kBlockConstantBounds{10000, 1000000, 960000};
/// Model products: the distinct assembled products of the counted blocks.
constexpr StoreBounds kModelProductBounds{25000, 2500000, 2400000};
/// Model constants: the assembled constants of the counted blocks.
constexpr StoreBounds kModelConstantBounds{50000, 5000000, 28800000};
/// Header records of the counted blocks, for the block file.
constexpr StoreBounds kBlockHeaderBounds{50000, 5000000, 4800000};

/// Entries of METKA, IREJM, NPC and KPC; NPC and KPC take one entry more than the counted blocks.
constexpr size_t kStructureEntries = 50000;
/// Entries of NPM: products of all counted blocks.
constexpr size_t kProductPointerEntries = 300000;
/// Entries of CVAL: values of the model constants.
constexpr size_t kConstantValueEntries = 300000;

/// Allele marks per record group: section products and constant records each.
constexpr size_t kAlleleMarkEntries = 10000;
/// Active allele products one section may hold.
constexpr int kMaxActiveAlleles = 10;

/// Records of the initial-value file and of the print-selection file, each.
constexpr StoreBounds kSelectionFileBounds{25000, 2500000, 2400000};
/// Initial values: one per model product.
constexpr size_t kInitialValueEntries = 25000;
/// Print entries: model product numbers selected for printing.
constexpr size_t kPrintEntries = 2500;

/// Numbered-block flags, one per block-list record.
constexpr size_t kNumberedFlagCount = 25000;
/// Values of one constants group.
constexpr size_t kConstantValueCount = 10000;
/// Characters one record group may buffer.
constexpr size_t kGroupBufferCapacity = 4800000;
/// Entries of each copy-file name table.
constexpr int kCopyNameCount = 100;

/// Length of a record line and of a packed text: a line is parsed as one record text field.
constexpr size_t kLineLength = attrlist::kTextLength;
/// Length of a file name read from a control file or an item list.
constexpr size_t kFileNameLength = 479;
/// Length of a flag word and of the short listing name of the block template's record.
constexpr size_t kFlagLength = 128;
/// Length of the mode word.
constexpr size_t kModeLength = 12;

}  // namespace blasm

#endif  // BLASM_CAPACITIES_H_
