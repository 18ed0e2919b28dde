// The merge of override records into the constants: every constant whose record an override
// record matches as a template (the override as the pattern, the constant as the candidate)
// takes the override's value; a later override record wins over an earlier one.
//
// Matching every constant against every override record is the plain method; with a hundred
// thousand constants and hundreds of override records it is too slow. The merge therefore keeps
// an index of the constants by the items of their values (after value-synonym expansion) and
// matches an override record only against the constants that can fit it: a pattern attribute
// with a value must find a candidate value whose expanded items hold an item that the pattern's
// first item matches.
// The index over-approximates (wildcard items and "|" names are always candidates), so the
// template match itself still decides every answer. A value item whose value-synonym lookup
// would reach a synonym list of more than 100 items is not looked up by the index: its constant
// is always a candidate, and only the template match, where it reaches that lookup, ends the run.
#ifndef TOOLS_COFILL_OVERRIDE_MERGE_H_
#define TOOLS_COFILL_OVERRIDE_MERGE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "attr_list.h"
#include "item_ids.h"
#include "record_store.h"

namespace cofill {

/// The constants that may fit a pattern record, found through the items of their values.
class ConstantIndex {
 public:
  /// Indexes constants 1 to `count` of `constants`. The index holds views of the constants'
  /// texts and of the value-synonym table: neither may change while it is in use.
  ConstantIndex(const attrlist::RecordStore& constants, int32_t count);

  /// The constants (ascending, each once) that may match `pattern`; all of 1 to count when
  /// no attribute of the pattern narrows the search.
  void candidates(const attrlist::UnpackedList& pattern, std::vector<int32_t>& out) const;

 private:
  /// The posting list of a plain item: its constants, ascending, each once.
  struct Postings {
    const int32_t* begin = nullptr;
    const int32_t* end = nullptr;
    size_t size() const { return static_cast<size_t>(end - begin); }
  };
  Postings postingsOf(std::string_view item) const;
  void appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const;
  /// Orders the items with constants by their texts, once, when a wildcard first asks for it.
  void sortItems() const;

  int32_t count_;
  ItemIds items_;                   // value items and their synonyms, as views
  std::vector<int32_t> offsets_;    // item number -> start in constants_
  std::vector<int32_t> constants_;  // constants, grouped by item number
  std::vector<int32_t> always_;     // constants with wildcard items, "|" names or unresolved items
  mutable std::vector<int32_t> sorted_;  // item numbers with constants, in the order of their texts
  mutable bool itemsSorted_ = false;
};

/// Applies override records to the values of the constants.
class OverrideMerge {
 public:
  /// Merges into `values` (constant J's value is values[J-1]) for constants 1 to `count`.
  OverrideMerge(const attrlist::RecordStore& constants, int32_t count, std::vector<double>& values);

  /// Every constant that `record` matches takes `value`.
  void apply(const attrlist::PackedList& record, double value);
  /// The same by matching every constant, without the index (the reference the index must equal).
  void applyToEveryConstant(const attrlist::PackedList& record, double value);

 private:
  void matchAndSet(const attrlist::UnpackedList& pattern, int32_t constant, double value);

  const attrlist::RecordStore& constants_;
  int32_t count_;
  std::vector<double>& values_;
  ConstantIndex index_;
  std::vector<int32_t> candidates_;
};

}  // namespace cofill

#endif  // TOOLS_COFILL_OVERRIDE_MERGE_H_
