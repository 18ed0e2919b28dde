// What the value items of the constants stand for in matching: the plain items of an item's
// value-synonym group, or the item alone when it falls in none. Found once per distinct item,
// the first time it is met, and kept in one array: most items stand for themselves and take no
// room beyond their mark.
//
// An item is unresolved when the index cannot tell which pattern items it matches: one of the
// items it stands for holds a wildcard. The lookups are made only while no synonym list holds
// more than 100 items (the index tries every constant otherwise), so none of them ends the run.
#ifndef TOOLS_COFILL_ITEM_EXPANSIONS_H_
#define TOOLS_COFILL_ITEM_EXPANSIONS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "item_ids.h"
#include "large_pages.h"

namespace cofill {

class ItemExpansions {
 public:
  /// Expansions of the items numbered in `items`, which the expansions number further; room for
  /// about `expected` items is made at once.
  ItemExpansions(ItemIds& items, size_t expected);

  /// Numbers the value item `item`, whose textHash is `hash`, and finds what it stands for, the
  /// first time it is met.
  int32_t add(std::string_view item, uint32_t hash);

  /// True when item `id` (added) is unresolved.
  bool unresolved(int32_t id) const { return marks_[static_cast<size_t>(id)] & kUnresolved; }
  /// Calls `f` with the number of each plain item that item `id` (added) stands for.
  template <typename F>
  void forEachPlain(int32_t id, F&& f) const {
    const int32_t mark = marks_[static_cast<size_t>(id)];
    if (mark & kItself) {
      f(id);
      return;
    }
    if (!(mark & kGroup)) return;
    const size_t start = static_cast<size_t>(mark >> kShift);
    const size_t n = static_cast<size_t>(groups_[start]);
    for (size_t m = 1; m <= n; ++m) f(groups_[start + m]);
  }

 private:
  // A mark: flags in the low bits, for a group the start of its numbers in `groups_` above.
  static constexpr int32_t kSeen = 1;
  static constexpr int32_t kItself = 2;
  static constexpr int32_t kGroup = 4;
  static constexpr int32_t kUnresolved = 8;
  static constexpr int kShift = 4;

  int32_t expand(int32_t id);

  ItemIds& items_;
  attrlist::LargeVector<int32_t> marks_;  // per item number
  std::vector<int32_t> groups_;  // per group: its size, then its plain items' numbers
};

}  // namespace cofill

#endif  // TOOLS_COFILL_ITEM_EXPANSIONS_H_
