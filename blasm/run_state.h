// The state of one translator run: the values of the first control file's records, the run-wide
// tables each phase fills for the later ones, and the work records the phases share.
#ifndef BLASM_RUN_STATE_H_
#define BLASM_RUN_STATE_H_

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "attr_list.h"
#include "capacities.h"
#include "copy_names.h"
#include "fixed_text.h"
#include "model_tables.h"
#include "record_store.h"

namespace blasm {

using attrlist::PackedList;
using attrlist::RecordStore;
using attrlist::Text;

/// What the current template section hands to block assembly.
struct SectionRecords {
  PackedList header;              ///< the section's header record
  int32_t headerKey = 0;          ///< digit of the header's J value, 0 without one
  int32_t blockTypeIndex = 0;     ///< library entry whose B equals the header's; kept across sections
  RecordStore products = makeStore(kSectionProductBounds);    ///< section products, as parsed
  RecordStore extensions = makeStore(kExtensionBounds);       ///< extension records, inheriting the block
  RecordStore constants = makeStore(kConstantBounds);         ///< constant records, as parsed
  std::vector<double> values;     ///< value i of the i-th constant record of the group
};

/// The initial values and the print selection of the model products.
struct Selections {
  BoundedTable<double> init{kInitialValueEntries};  ///< INIT: initial value of model product j
  int32_t kprint = 0;                               ///< KPRINT: print entries used
  BoundedTable<int32_t> nprint{kPrintEntries};      ///< NPRINT: model product of print entry i
};

/// One run of the translator.
struct BlasmRun {
  // Values of records 1 to 3 and their files.
  char quote = ' ';
  Text<4> endMarker;
  Text<4> secondCode;
  double modelTime = 0;
  double unitsFactor = 0;
  double printInterval = 0;
  Text<kModeLength> modeWord;

  // Set at start.
  CopyNameTables copyNames;
  char plus = '+';

  // Block-type library and block list.
  RecordStore library = makeStore(kLibraryBounds);
  int32_t blockTypeCount = 0;
  RecordStore blockTable = makeStore(kBlockTableBounds);
  int32_t blockCount = 0;
  std::vector<int32_t> numbered;  ///< numbered-block flag of record n at [n-1]

  // Records 7 and 8.
  Text<kFileNameLength> geneListName;
  Text<kFlagLength> geneListFlag;
  Text<kFileNameLength> modelTextName;
  Text<kFlagLength> modelTextFlag;

  // The block loop.
  std::unordered_set<std::string> filesReadAgain;  ///< map and template files read for more than one block
  int32_t k = 0;                                   ///< current block
  PackedList workRecord;                           ///< the template, then block k
  RecordStore geneTable = makeStore(kGeneTableBounds);
  int32_t geneCount = 0;
  SectionRecords section;

  // The assembled model: counters, structure tables, model stores, block headers.
  ModelTables model;
  Selections selections;

  /// True when block `n` (1-based) asked for its sequence number.
  bool isNumbered(int32_t n) const { return numbered[static_cast<size_t>(n - 1)] == 1; }
  /// True in mode "<da>": the run ends after the block loop.
  bool earlyEnd() const;
};

}  // namespace blasm

#endif  // BLASM_RUN_STATE_H_
