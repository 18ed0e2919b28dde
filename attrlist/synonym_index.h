// The split synonym lists of one synonym table, built once after the table is filled so that
// lookups neither re-split nor re-scan every entry. Every answer equals the one of scanning
// the entries from the last counted entry down to entry 1 (the ordering: from entry 1 up),
// including the capacity failure when such a scan would reach a list of more than 100 items.
#ifndef ATTRLIST_SYNONYM_INDEX_H_
#define ATTRLIST_SYNONYM_INDEX_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace attrlist {

class RecordStore;

class SynonymIndex {
 public:
  /// Splits the SINONIM lists and the first values of a synonym table's entries 1 to `count`.
  void build(const RecordStore& records, int32_t count);

  /// Number of entries indexed.
  int32_t entryCount() const { return static_cast<int32_t>(entries_.size()); }

  /// The last entry whose non-empty list holds `tail` exactly (no wildcards); 0 if none.
  int32_t findExact(std::string_view tail) const;
  /// The same answer without ending the run: when the scan would reach a list of more than 100
  /// items before its answer, `beyondCapacity` is set (and the answer is not to be used).
  int32_t findExact(std::string_view tail, bool& beyondCapacity) const;
  /// The last entry with an item that `name` matches by the wildcard rule (an empty list is
  /// one empty item); 0 if none.
  int32_t findMatching(std::string_view name) const;
  /// The same answer without ending the run: when the scan would reach a list of more than 100
  /// items before its answer, `beyondCapacity` is set (and the answer is not to be used).
  int32_t findMatching(std::string_view name, bool& beyondCapacity) const;

  /// True when some list has an item with a wildcard ("*" or "?").
  bool hasWildcardItems() const { return !wildcardItems_.empty(); }
  /// True when some list has more than 100 items (a search that reaches it ends the run).
  bool hasOverlongList() const { return lastOverflow_ > 0; }

  /// Entry `e`'s whole SINONIM list (1-based entry).
  std::string_view list(int32_t e) const { return entries_[static_cast<size_t>(e) - 1].list; }
  /// Entry `e`'s items and their number.
  const std::string_view* items(int32_t e) const;
  int32_t itemCount(int32_t e) const { return entries_[static_cast<size_t>(e) - 1].itemCount; }
  /// Entry `e`'s first item (its canonical name).
  std::string_view firstItem(int32_t e) const { return items(e)[0]; }

  /// Value of entry `e`'s first attribute (empty for an entry without attributes).
  std::string_view firstValue(int32_t e) const {
    return entries_[static_cast<size_t>(e) - 1].firstValue;
  }
  /// Order number of a cleaned attribute name against the first items of the entries
  /// (separator ","): the first matching entry, 0 if none. `malformed` is set when the
  /// search from entry 1 on reaches an entry whose first item is empty while its first value is
  /// not made of separators only.
  int32_t orderOf(std::string_view cleaned, bool& malformed) const;

 private:
  struct Entry {
    bool hasList = false;
    bool overflow = false;  // more than 100 items
    std::string_view list;
    int32_t firstItemIndex = 0;
    int32_t itemCount = 0;
    std::string_view firstValue;
  };

  int32_t scanMatching(std::string_view name, int32_t above) const;

  std::string text_;
  std::vector<Entry> entries_;
  std::vector<std::string_view> items_;
  std::unordered_map<std::string_view, int32_t> exact_;   // item -> last non-empty entry
  std::unordered_map<std::string_view, int32_t> plain_;   // item without "*", "?" -> last entry
  std::vector<std::pair<int32_t, std::string_view>> wildcardItems_;  // by entry, last first
  int32_t lastOverflow_ = 0;
  std::unordered_map<std::string_view, int32_t> firstItemOrder_;  // first item -> first entry
  int32_t firstSeparatorsOnly_ = 0;
  int32_t firstMalformed_ = 0;
};

}  // namespace attrlist

#endif  // ATTRLIST_SYNONYM_INDEX_H_
