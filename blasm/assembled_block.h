// One assembled block: the products and constants of the current template section after they
// have inherited the applied record, with every value item replaced by its canonical value
// synonym. Block assembly and the allele-product variants build blocks the same way; the
// duplicate filter, the structure entries and the model text writer take them.
#ifndef BLASM_ASSEMBLED_BLOCK_H_
#define BLASM_ASSEMBLED_BLOCK_H_

#include <string_view>
#include <vector>

#include "attr_list.h"
#include "match_key.h"
#include "model_tables.h"
#include "record_store.h"
#include "run_state.h"

namespace blasm {

/// How one block comes to be assembled: the record that its products and constants inherit,
/// and the selector record when the applied record is one of its followers.
struct Application {
  const attrlist::PackedList* applied = nullptr;
  const attrlist::PackedList* selector = nullptr;  ///< null unless a follower record is applied
};

/// The records of one assembled block (or block variant).
struct AssembledBlock {
  attrlist::RecordStore products = makeStore(kBlockProductBounds);
  attrlist::RecordStore constants = makeStore(kBlockConstantBounds);
  bool templateBlock = false;  ///< an "SH" value holding "!": written, never counted
  std::vector<attrlist::MatchKey> productKeys;   ///< both-way match key of product j at [j-1]
  std::vector<attrlist::MatchKey> constantKeys;  ///< both-way match key of constant j at [j-1]
};

/// The allele item that a block variant puts into its marked records.
struct AlleleChoice {
  const std::vector<bool>* productMarks = nullptr;   ///< active section product j at [j-1]
  const std::vector<bool>* constantMarks = nullptr;  ///< active constant record j at [j-1]
  std::string_view item;
};

/// `record` after inheriting `applied`, with its value items replaced by their canonical value
/// synonyms (values of names holding "$" as they stand) and attributes without name and value
/// dropped.
void assembleRecord(const attrlist::PackedList& applied, const attrlist::PackedList& record,
                    attrlist::PackedList& out);

/// Replaces every comma item of every value by its canonical value synonym, as unpacking,
/// replacing the values and packing without empty slots would.
void canonicalValues(const attrlist::PackedList& in, attrlist::PackedList& out);

/// Puts `item` as the value of the record's "PC" attribute, or of its "C" attribute without a
/// "PC"; a record with neither is left as it is.
void substituteAllele(attrlist::PackedList& record, std::string_view item);

/// True when the record's "SH" value is not empty and holds "!".
bool asksForTemplateBlock(const attrlist::PackedList& record);

/// Notes the both-way match keys of the block's products and constants, which the duplicate
/// filter and the structure entries both look up by.
void noteMatchKeys(AssembledBlock& b);

/// Builds the block of the current section for `app` into `out`; with `allele`, its item goes
/// into every marked record.
void buildBlock(const SectionRecords& section, const Application& app, const AlleleChoice* allele,
                AssembledBlock& out);

}  // namespace blasm

#endif  // BLASM_ASSEMBLED_BLOCK_H_
