#include "override_merge.h"

#include <algorithm>
#include <utility>

#include <cstring>

#include "attribute_views.h"
#include "item_expansions.h"
#include "list_forms.h"
#include "matching.h"
#include "run_tables.h"
#include "templates.h"
#include "text_hash.h"

namespace cofill {
namespace {

using attrlist::PackedList;
using attrlist::UnpackedList;

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// The first item of a pattern attribute's value when the attribute must be met by a candidate
// value holding an item that this one matches; false when the attribute asks for no value (empty
// value, "@" or "|" in its name, the value "*").
bool narrowingItem(const attrlist::AttributeViews& pattern, int32_t i, std::string_view& item) {
  const std::string_view name = pattern.name(i);
  const std::string_view value = pattern.value(i);
  if (value.empty() || value == "*") return false;
  if (name.find_first_of("@|") != std::string_view::npos) return false;
  item = value.substr(0, std::min(value.find(','), value.size()));
  return true;
}

// The unpacked form of a record for matching: the slots below its count, each as long as its
// lengths say; slots beyond the count and characters beyond a slot's length are no part of the
// list, so they are not cleared for every constant matched.
void unpackForMatching(const PackedList& record, UnpackedList& out) {
  size_t p = 0;
  for (int32_t i = 0; i < record.na; ++i) {
    const size_t full = static_cast<size_t>(record.lfull[i]);
    const size_t name = static_cast<size_t>(record.lname[i]);
    std::memcpy(out.names[i].data(), record.s.data() + p, name);
    std::memcpy(out.values[i].data(), record.s.data() + p + name, full - name);
    out.nameLengths[i] = static_cast<int32_t>(name);
    out.valueLengths[i] = static_cast<int32_t>(full - name);
    p += full;
  }
  out.count = record.na;
}

}  // namespace

namespace {

// Calls `f(item, hash, wildcard)` for each comma item of each attribute value of constant `j`
// (k commas give k+1 items, empty ones included), with the item's textHash and whether it holds
// a wildcard. Returns true when a name of the constant holds "|".
template <typename F>
bool forEachValueItemOf(const attrlist::RecordStore& constants, int32_t j, F&& f) {
  const std::string_view text = constants.text(j);
  const int32_t na = constants.attributeCount(j);
  const int32_t* lfull = constants.fullLengths(j);
  const int32_t* lname = constants.nameLengths(j);
  bool bar = false;
  size_t p = 0;
  for (int32_t a = 0; a < na; ++a) {
    const std::string_view name = text.substr(p, static_cast<size_t>(lname[a]));
    const std::string_view value = text.substr(p + name.size(), static_cast<size_t>(lfull[a] - lname[a]));
    p += static_cast<size_t>(lfull[a]);
    bar = bar || name.find('|') != std::string_view::npos;
    size_t start = 0;
    attrlist::TextHasher hash;
    bool wildcard = false;
    for (size_t i = 0; i < value.size(); ++i) {
      const char c = value[i];
      if (c == ',') {
        f(value.substr(start, i - start), hash.value(), wildcard);
        start = i + 1;
        hash = attrlist::TextHasher();
        wildcard = false;
        continue;
      }
      hash.add(c);
      wildcard = wildcard || c == '*' || c == '?';
    }
    f(value.substr(start), hash.value(), wildcard);
  }
  return bar;
}

}  // namespace

ConstantIndex::ConstantIndex(const attrlist::RecordStore& constants, int32_t count)
    : constants_(constants),
      count_(std::max<int32_t>(count, 0)),
      everyConstant_(attrlist::synonymTablesHoldOverlongList()),
      items_(1024),
      expansions_(items_, 1024),
      lists_(expectedPairs(constants, count_)) {
  if (everyConstant_) return;
  // Each constant adds its number to the lists of every plain item it stands for, in ascending
  // order; the lists then sort the pairs by item.
  for (int32_t j = 1; j <= count_; ++j) {
    bool always = false;
    const bool bar = forEachValueItemOf(constants_, j, [&](std::string_view item, uint32_t hash, bool wildcard) {
      const int32_t id = numbered(item, hash, wildcard);
      if (id >= 0 && expansions_.unresolved(id)) always = true;
      forEachPlain(item, hash, id, [&](std::string_view text, uint32_t plain) { lists_.add(text, plain, j); });
    });
    if (always || bar) always_.push_back(j);
  }
  lists_.finish();
}

size_t ConstantIndex::expectedPairs(const attrlist::RecordStore& constants, int32_t count) {
  // An attribute value holds one item as a rule, and an item stands for one or two plain items
  // (itself, or a group of synonyms); a list reserved larger than it needs takes no memory for
  // the rest.
  return count > 0 ? 2 * static_cast<size_t>(constants.attributeEnd(count)) + 1024 : 1024;
}

int32_t ConstantIndex::numbered(std::string_view item, uint32_t hash, bool wildcard) {
  if (!wildcard && filter_.standsForItself(hash)) return -1;
  return expansions_.add(item, hash);
}

int32_t ConstantIndex::lookedUp(std::string_view item, uint32_t hash, bool wildcard) const {
  if (!wildcard && filter_.standsForItself(hash)) return -1;
  return items_.find(item);
}

template <typename F>
void ConstantIndex::forEachPlain(std::string_view item, uint32_t hash, int32_t id, F&& f) const {
  if (id < 0) {
    f(item, hash);
    return;
  }
  expansions_.forEachPlain(id, [&](int32_t e) { f(items_.text(e), items_.hash(e)); });
}

bool ConstantIndex::standsForMatch(int32_t j, std::string_view wildcardItem) const {
  bool found = false;
  forEachValueItemOf(constants_, j, [&](std::string_view item, uint32_t hash, bool wildcard) {
    if (found) return;
    forEachPlain(item, hash, lookedUp(item, hash, wildcard), [&](std::string_view text, uint32_t) {
      found = found || attrlist::wildcardMatch(wildcardItem, text);
    });
  });
  return found;
}

void ConstantIndex::appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const {
  // A plain item matches only when it begins with the characters before the first wildcard:
  // only the constants with an item that agrees with the first four of them are tried, item by
  // item.
  const std::string_view prefix = wildcardItem.substr(0, wildcardItem.find_first_of("*?"));
  const size_t keyed = std::min<size_t>(prefix.size(), 4);
  const uint32_t fixed = keyed == 0 ? 0u : ~uint32_t{0} << (8 * (4 - keyed));
  const uint32_t first = ConstantLists::leadingKey(prefix) & fixed;
  const ConstantLists::List tried = lists_.findLeading(first, first | ~fixed);
  if (tried.size() > static_cast<size_t>(count_)) {
    // More pairs than constants (a short prefix or none): each constant is tried once instead.
    for (int32_t j = 1; j <= count_; ++j) {
      if (standsForMatch(j, wildcardItem)) out.push_back(j);
    }
    return;
  }
  tried.forEach([&](int32_t j) {
    if (standsForMatch(j, wildcardItem)) out.push_back(j);
  });
}

void ConstantIndex::candidates(const attrlist::AttributeViews& pattern, std::vector<int32_t>& out) const {
  out.clear();
  bool narrowed = false;
  ConstantLists::List narrowest;
  std::string_view wildcardItem;
  bool hasWildcardItem = false;
  // With an over-long synonym list no attribute narrows the search (the index holds nothing).
  for (int32_t i = 0; i < pattern.count && !everyConstant_; ++i) {
    std::string_view item;
    if (!narrowingItem(pattern, i, item)) continue;
    if (hasWildcard(item)) {
      if (!hasWildcardItem) wildcardItem = item;
      hasWildcardItem = true;
      continue;
    }
    ConstantLists::List list = lists_.find(item, attrlist::textHash(item));
    if (!narrowed || list.size() < narrowest.size()) narrowest = std::move(list);
    narrowed = true;
  }
  if (narrowed) {
    // The list and the always-candidates, both ascending, merged without repeats.
    size_t a = 0;
    narrowest.forEach([&](int32_t j) {
      for (; a < always_.size() && always_[a] < j; ++a) out.push_back(always_[a]);
      if (a < always_.size() && always_[a] == j) ++a;
      out.push_back(j);
    });
    out.insert(out.end(), always_.begin() + static_cast<std::ptrdiff_t>(a), always_.end());
  } else if (hasWildcardItem) {
    out = always_;
    appendMatching(wildcardItem, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  } else {
    out.resize(static_cast<size_t>(count_));
    for (int32_t j = 1; j <= count_; ++j) out[static_cast<size_t>(j) - 1] = j;
  }
}

OverrideMerge::OverrideMerge(const attrlist::RecordStore& constants, int32_t count, std::vector<double>& values)
    : constants_(constants), count_(count), values_(values), index_(constants, count) {}

void OverrideMerge::apply(const PackedList& record, double value) {
  // The pattern and each candidate are matched as views into their texts: no copy of a stored
  // record and no 480-character slots per comparison.
  static attrlist::AttributeViews pattern;
  static attrlist::AttributeViews candidate;
  attrlist::viewAttributes(record, pattern);
  index_.candidates(pattern, candidates_);
  for (int32_t j : candidates_) {
    attrlist::viewAttributes(constants_, j, candidate);
    if (attrlist::fitsTemplateRefusingTilde(pattern, candidate)) values_[static_cast<size_t>(j) - 1] = value;
  }
}

void OverrideMerge::applyToEveryConstant(const PackedList& record, double value) {
  static UnpackedList pattern;
  static PackedList stored;
  static UnpackedList candidate;
  static attrlist::Answer answer;
  attrlist::RZLJA1(record, pattern);
  for (int32_t j = 1; j <= count_; ++j) {
    constants_.fetch(j, stored);
    unpackForMatching(stored, candidate);
    attrlist::SIMSHT(pattern, candidate, answer);
    if (attrlist::isYes(answer)) values_[static_cast<size_t>(j) - 1] = value;
  }
}

}  // namespace cofill
