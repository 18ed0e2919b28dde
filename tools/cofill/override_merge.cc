#include "override_merge.h"

#include <algorithm>

#include <cstring>

#include "item_expansions.h"
#include "list_forms.h"
#include "matching.h"
#include "templates.h"

namespace cofill {
namespace {

using attrlist::PackedList;
using attrlist::UnpackedList;

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Calls `f` with each comma item of a value (k commas give k+1 items, empty ones included).
template <typename F>
void forEachItem(std::string_view value, F&& f) {
  size_t start = 0;
  for (size_t comma; (comma = value.find(',', start)) != std::string_view::npos; start = comma + 1) {
    f(value.substr(start, comma - start));
  }
  f(value.substr(start));
}

// The first item of a pattern attribute's value when the attribute must be met by a candidate
// value holding an item that this one matches; false when the attribute asks for no value (empty
// value, "@" or "|" in its name, the value "*").
bool narrowingItem(const UnpackedList& pattern, int32_t i, std::string_view& item) {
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

// Calls `f(j, item)` for each comma item of each attribute value of constants 1 to `count`, and
// `bar(j)` for each attribute of constant j whose name holds "|".
template <typename F, typename B>
void forEachValueItem(const attrlist::RecordStore& constants, int32_t count, F&& f, B&& bar) {
  for (int32_t j = 1; j <= count; ++j) {
    const std::string_view text = constants.text(j);
    const int32_t na = constants.attributeCount(j);
    const int32_t* lfull = constants.fullLengths(j);
    const int32_t* lname = constants.nameLengths(j);
    size_t p = 0;
    for (int32_t a = 0; a < na; ++a) {
      const std::string_view name = text.substr(p, static_cast<size_t>(lname[a]));
      const std::string_view value = text.substr(p + name.size(), static_cast<size_t>(lfull[a] - lname[a]));
      p += static_cast<size_t>(lfull[a]);
      if (name.find('|') != std::string_view::npos) bar(j);
      forEachItem(value, [&](std::string_view item) { f(j, item); });
    }
  }
}

}  // namespace

ConstantIndex::ConstantIndex(const attrlist::RecordStore& constants, int32_t count)
    : count_(count), items_(static_cast<size_t>(std::max<int32_t>(count, 0)) + 1024) {
  std::vector<char> always(static_cast<size_t>(std::max<int32_t>(count, 0)) + 1, 0);
  auto setAlways = [&always](int32_t j) { always[static_cast<size_t>(j)] = 1; };

  // The postings by counting: first the length of each item's list, then the lists, the
  // constants visited in ascending order both times so that each list comes out sorted. A
  // constant already last in a list is not added again.
  // Most constants bring one item of their own (a name), the rest is shared.
  const size_t expected = static_cast<size_t>(std::max<int32_t>(count, 0)) * 2 + 1024;
  ItemExpansions expansions(items_, expected);
  std::vector<int32_t> last;  // per item: the constant last counted, then the next place to fill
  attrlist::reserveLarge(last, expected);
  attrlist::reserveLarge(offsets_, expected + 1);
  offsets_.push_back(0);
  forEachValueItem(
      constants, count,
      [&](int32_t j, std::string_view item) {
        const int32_t id = expansions.add(item);
        if (expansions.unresolved(id)) setAlways(j);
        if (last.size() < static_cast<size_t>(items_.size())) {
          // Grown by halves, not by the one or few items just numbered.
          last.resize(std::max(static_cast<size_t>(items_.size()), last.size() + last.size() / 2), 0);
          offsets_.resize(last.size() + 1, 0);
        }
        expansions.forEachPlain(id, [&](int32_t e) {
          if (last[static_cast<size_t>(e)] == j) return;
          last[static_cast<size_t>(e)] = j;
          ++offsets_[static_cast<size_t>(e) + 1];
        });
      },
      setAlways);
  offsets_.resize(static_cast<size_t>(items_.size()) + 1);
  for (size_t i = 1; i < offsets_.size(); ++i) offsets_[i] += offsets_[i - 1];
  attrlist::reserveLarge(constants_, static_cast<size_t>(offsets_.back()));
  constants_.resize(static_cast<size_t>(offsets_.back()));
  std::copy(offsets_.begin(), offsets_.end() - 1, last.begin());
  forEachValueItem(
      constants, count,
      [&](int32_t j, std::string_view item) {
        expansions.forEachPlain(items_.find(item), [&](int32_t e) {
          int32_t& next = last[static_cast<size_t>(e)];
          if (next > offsets_[static_cast<size_t>(e)] && constants_[static_cast<size_t>(next) - 1] == j) return;
          constants_[static_cast<size_t>(next++)] = j;
        });
      },
      [](int32_t) {});

  for (int32_t j = 1; j <= count; ++j) {
    if (always[static_cast<size_t>(j)]) always_.push_back(j);
  }
}

void ConstantIndex::sortItems() const {
  if (itemsSorted_) return;
  for (int32_t i = 0; i < items_.size(); ++i) {
    if (offsets_[static_cast<size_t>(i) + 1] > offsets_[static_cast<size_t>(i)]) sorted_.push_back(i);
  }
  std::sort(sorted_.begin(), sorted_.end(),
            [this](int32_t a, int32_t b) { return items_.text(a) < items_.text(b); });
  itemsSorted_ = true;
}

ConstantIndex::Postings ConstantIndex::postingsOf(std::string_view item) const {
  const int32_t id = items_.find(item);
  if (id < 0) return {};
  const size_t i = static_cast<size_t>(id);
  return {constants_.data() + offsets_[i], constants_.data() + offsets_[i + 1]};
}

void ConstantIndex::appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const {
  sortItems();
  // A plain item matches only when it agrees with the characters before the first wildcard,
  // so only the items that begin with them are tried.
  const std::string_view prefix = wildcardItem.substr(0, wildcardItem.find_first_of("*?"));
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), prefix,
                             [this](int32_t id, std::string_view p) { return items_.text(id) < p; });
  for (; it != sorted_.end() && items_.text(*it).substr(0, prefix.size()) == prefix; ++it) {
    if (!attrlist::wildcardMatch(wildcardItem, items_.text(*it))) continue;
    const size_t id = static_cast<size_t>(*it);
    out.insert(out.end(), constants_.data() + offsets_[id], constants_.data() + offsets_[id + 1]);
  }
}

void ConstantIndex::candidates(const UnpackedList& pattern, std::vector<int32_t>& out) const {
  out.clear();
  bool narrowed = false;
  Postings narrowest;
  std::string_view wildcardItem;
  bool hasWildcardItem = false;
  for (int32_t i = 0; i < pattern.count; ++i) {
    std::string_view item;
    if (!narrowingItem(pattern, i, item)) continue;
    if (hasWildcard(item)) {
      if (!hasWildcardItem) wildcardItem = item;
      hasWildcardItem = true;
      continue;
    }
    const Postings list = postingsOf(item);
    if (!narrowed || list.size() < narrowest.size()) narrowest = list;
    narrowed = true;
  }
  if (narrowed) {
    out.resize(narrowest.size() + always_.size());
    std::merge(narrowest.begin, narrowest.end, always_.begin(), always_.end(), out.begin());
  } else if (hasWildcardItem) {
    out = always_;
    appendMatching(wildcardItem, out);
    std::sort(out.begin(), out.end());
  } else {
    out.resize(static_cast<size_t>(std::max<int32_t>(count_, 0)));
    for (int32_t j = 1; j <= count_; ++j) out[static_cast<size_t>(j) - 1] = j;
    return;
  }
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

OverrideMerge::OverrideMerge(const attrlist::RecordStore& constants, int32_t count, std::vector<double>& values)
    : constants_(constants), count_(count), values_(values), index_(constants, count) {}

void OverrideMerge::matchAndSet(const UnpackedList& pattern, int32_t constant, double value) {
  static PackedList record;
  static UnpackedList candidate;
  static attrlist::Answer answer;
  constants_.fetch(constant, record);
  unpackForMatching(record, candidate);
  attrlist::SIMSHT(pattern, candidate, answer);
  if (attrlist::isYes(answer)) values_[static_cast<size_t>(constant) - 1] = value;
}

void OverrideMerge::apply(const PackedList& record, double value) {
  static UnpackedList pattern;
  attrlist::RZLJA1(record, pattern);
  index_.candidates(pattern, candidates_);
  for (int32_t j : candidates_) matchAndSet(pattern, j, value);
}

void OverrideMerge::applyToEveryConstant(const PackedList& record, double value) {
  static UnpackedList pattern;
  attrlist::RZLJA1(record, pattern);
  for (int32_t j = 1; j <= count_; ++j) matchAndSet(pattern, j, value);
}

}  // namespace cofill
