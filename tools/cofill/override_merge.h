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
// template match itself still decides every answer. When either synonym table holds a list of
// more than 100 items, a lookup that reaches it ends the run, and the template match makes
// lookups of names and values that the index never sees: then every constant is a candidate,
// so the run ends exactly where matching every constant ends it.
#ifndef TOOLS_COFILL_OVERRIDE_MERGE_H_
#define TOOLS_COFILL_OVERRIDE_MERGE_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "attr_list.h"
#include "attribute_views.h"
#include "constant_lists.h"
#include "item_expansions.h"
#include "item_ids.h"
#include "plain_item_filter.h"
#include "record_store.h"

namespace cofill {

/// The constants that may fit a pattern record, found through the items of their values.
class ConstantIndex {
 public:
  /// Indexes constants 1 to `count` of `constants` (none when a synonym table holds a list of
  /// more than 100 items). The index holds views of the constants' texts and of the
  /// value-synonym table: neither may change while it is in use.
  ConstantIndex(const attrlist::RecordStore& constants, int32_t count);

  /// The constants (ascending, each once) that may match `pattern`; all of 1 to count when
  /// no attribute of the pattern narrows the search or a synonym list is over-long.
  void candidates(const attrlist::AttributeViews& pattern, std::vector<int32_t>& out) const;

 private:
  /// Room to reserve for the pairs of each list.
  static size_t expectedPairs(const attrlist::RecordStore& constants, int32_t count);
  /// Numbers a value item that the filter leaves to the value-synonym lookup and finds what it
  /// stands for; -1 when the item stands for itself.
  int32_t numbered(std::string_view item, uint32_t hash, bool wildcard);
  /// The number `numbered` gave the item (-1 for an item that stands for itself).
  int32_t lookedUp(std::string_view item, uint32_t hash, bool wildcard) const;
  /// Calls `f(text, hash)` for each plain item that a value item stands for (see lookedUp).
  template <typename F>
  void forEachPlain(std::string_view item, uint32_t hash, int32_t id, F&& f) const;
  /// True when an item of constant `j`'s values stands for a plain item that `wildcardItem`
  /// matches.
  bool standsForMatch(int32_t j, std::string_view wildcardItem) const;
  /// Appends the constants with a plain item that `wildcardItem` matches.
  void appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const;

  const attrlist::RecordStore& constants_;
  int32_t count_;
  bool everyConstant_;  // a synonym table holds a list of more than 100 items
  PlainItemFilter filter_;
  ItemIds items_;             // items the filter leaves to the lookup, and their groups' items
  ItemExpansions expansions_;  // what those items stand for
  ConstantLists lists_;      // the constants of each plain item
  std::vector<int32_t> always_;  // constants with wildcard items, "|" names or unresolved items
};

/// Applies override records to the values of the constants.
class OverrideMerge {
 public:
  /// Merges into `values` (constant J's value is values[J-1]) for constants 1 to `count`.
  OverrideMerge(const attrlist::RecordStore& constants, int32_t count, std::vector<double>& values);

  /// Every constant that `record` matches takes `value`.
  void apply(const attrlist::PackedList& record, double value);
  /// The same by matching every constant in the slot form, without the index (the reference
  /// the index and the matching of views must equal).
  void applyToEveryConstant(const attrlist::PackedList& record, double value);

 private:
  const attrlist::RecordStore& constants_;
  int32_t count_;
  std::vector<double>& values_;
  ConstantIndex index_;
  std::vector<int32_t> candidates_;
};

}  // namespace cofill

#endif  // TOOLS_COFILL_OVERRIDE_MERGE_H_
