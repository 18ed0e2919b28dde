/*
 * Marks each value item once, the first time add meets it: it stands for itself, or for the plain
 * members of its value-synonym group, kept in groups_ as a count followed by item numbers.
 */
#include "item_expansions.h"

#include <limits>

#include "recio.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace cofill {
namespace {

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

ItemExpansions::ItemExpansions(ItemIds& items, size_t expected) : items_(items) {
  marks_.reserve(expected);
}

int32_t ItemExpansions::add(std::string_view item, uint32_t hash) {
  const int32_t id = items_.intern(item, hash);
  // Interning here, or group members interned by expand, can number items past the marks' end, so
  // marks grow with zeros (unseen).
  if (static_cast<size_t>(id) >= marks_.size()) marks_.resize(static_cast<size_t>(items_.size()), 0);
  if (!(marks_[static_cast<size_t>(id)] & kSeen)) marks_[static_cast<size_t>(id)] = expand(id);
  return id;
}

int32_t ItemExpansions::expand(int32_t id) {
  const std::string_view item = items_.text(id);
  const attrlist::SynonymTable& table = attrlist::valueSynonymTable();
  const int32_t entry = table.count() > 0 ? table.index().findMatching(item) : 0;
  // An item in no group stands for itself, unless it holds a wildcard: then it is unresolved and
  // stands for no plain item.
  if (entry == 0) return hasWildcard(item) ? kSeen | kUnresolved : kSeen | kItself;

  const attrlist::SynonymIndex& synonyms = table.index();
  const size_t start = groups_.size();
  // The mark keeps the start above its flag bits.
  recio::checkBound(static_cast<long long>(start), 0, std::numeric_limits<int32_t>::max() >> kShift);
  int32_t mark = kSeen | kGroup | static_cast<int32_t>(start << kShift);
  groups_.push_back(0);
  const std::string_view* group = synonyms.items(entry);
  // For a group {a, b*, c}, groups_ gets 2 and the numbers of a and c, and b* sets kUnresolved.
  for (int32_t m = 0; m < synonyms.itemCount(entry); ++m) {
    if (hasWildcard(group[m])) {
      mark |= kUnresolved;
    } else {
      groups_.push_back(items_.intern(group[m]));
      ++groups_[start];
    }
  }
  return mark;
}

}  // namespace cofill
