#include "override_merge.h"

#include <algorithm>

#include <cstring>

#include "list_forms.h"
#include "matching.h"
#include "run_tables.h"
#include "synonym_index.h"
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

// Every value item of constants 1 to count, numbered: constant j's items are
// numbers[first[j-1] .. first[j]-1]. `always[j]` is set for a constant with a "|" name.
struct ValueItems {
  std::vector<int32_t> first;
  std::vector<int32_t> numbers;
};

ValueItems numberValueItems(const attrlist::RecordStore& constants, int32_t count, ItemIds& items,
                            std::vector<char>& always) {
  ValueItems out;
  out.first.reserve(static_cast<size_t>(count) + 1);
  out.first.push_back(0);
  out.numbers.reserve(count > 0 ? static_cast<size_t>(constants.attributeEnd(count)) : 0);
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
      if (name.find('|') != std::string_view::npos) always[static_cast<size_t>(j)] = 1;
      forEachItem(value, [&](std::string_view item) { out.numbers.push_back(items.intern(item)); });
    }
    out.first.push_back(static_cast<int32_t>(out.numbers.size()));
  }
  return out;
}

// What each distinct value item stands for in matching: the plain items of its value-synonym
// group (itself alone when it has none), as numbers[first[i] .. first[i+1]-1]. `always[i]` is
// set when the item can match any pattern item without the index knowing which (a wildcard
// among them) or when its lookup would reach a synonym list past the item capacity, which only
// the template match may report.
struct Expansions {
  std::vector<int32_t> first;
  std::vector<int32_t> numbers;
  std::vector<char> always;
};

Expansions expandThroughValueSynonyms(int32_t distinct, ItemIds& items) {
  Expansions out;
  out.first.reserve(static_cast<size_t>(distinct) + 1);
  out.first.push_back(0);
  out.always.assign(static_cast<size_t>(distinct), 0);
  const attrlist::SynonymTable& table = attrlist::valueSynonymTable();
  const attrlist::SynonymIndex* synonyms = table.count() > 0 ? &table.index() : nullptr;
  for (int32_t i = 0; i < distinct; ++i) {
    const std::string_view item = items.text(i);
    bool beyondCapacity = false;
    const int32_t entry = synonyms != nullptr ? synonyms->findMatching(item, beyondCapacity) : 0;
    char& always = out.always[static_cast<size_t>(i)];
    if (beyondCapacity) {
      always = 1;
    } else if (entry != 0) {
      const std::string_view* group = synonyms->items(entry);
      for (int32_t m = 0; m < synonyms->itemCount(entry); ++m) {
        if (hasWildcard(group[m])) {
          always = 1;
        } else {
          out.numbers.push_back(items.intern(group[m]));
        }
      }
    } else if (hasWildcard(item)) {
      always = 1;
    } else {
      out.numbers.push_back(i);
    }
    out.first.push_back(static_cast<int32_t>(out.numbers.size()));
  }
  return out;
}

}  // namespace

ConstantIndex::ConstantIndex(const attrlist::RecordStore& constants, int32_t count)
    : count_(count), items_(static_cast<size_t>(std::max<int32_t>(count, 0)) * 5 / 4 + 1024) {
  std::vector<char> always(static_cast<size_t>(std::max<int32_t>(count, 0)) + 1, 0);
  const ValueItems values = numberValueItems(constants, count, items_, always);
  const Expansions expansions = expandThroughValueSynonyms(items_.size(), items_);

  // Postings by counting: constants are visited in ascending order, so each list comes out
  // sorted, and a constant already last in a list is not added to it again.
  const size_t itemCount = static_cast<size_t>(items_.size());
  std::vector<int32_t> lastConstant(itemCount, 0);
  offsets_.assign(itemCount + 1, 0);
  auto forEachPosting = [&](auto&& add) {
    for (int32_t j = 1; j <= count; ++j) {
      for (int32_t k = values.first[static_cast<size_t>(j) - 1]; k < values.first[static_cast<size_t>(j)]; ++k) {
        const size_t item = static_cast<size_t>(values.numbers[static_cast<size_t>(k)]);
        if (expansions.always[item]) always[static_cast<size_t>(j)] = 1;
        for (int32_t e = expansions.first[item]; e < expansions.first[item + 1]; ++e) {
          const size_t expanded = static_cast<size_t>(expansions.numbers[static_cast<size_t>(e)]);
          if (lastConstant[expanded] == j) continue;
          lastConstant[expanded] = j;
          add(expanded, j);
        }
      }
    }
  };
  forEachPosting([&](size_t item, int32_t) { ++offsets_[item + 1]; });
  for (size_t i = 1; i < offsets_.size(); ++i) offsets_[i] += offsets_[i - 1];
  constants_.resize(static_cast<size_t>(offsets_.back()));
  std::vector<int32_t> next(offsets_.begin(), offsets_.end() - 1);
  std::fill(lastConstant.begin(), lastConstant.end(), 0);
  forEachPosting([&](size_t item, int32_t j) { constants_[static_cast<size_t>(next[item]++)] = j; });

  for (int32_t j = 1; j <= count; ++j) {
    if (always[static_cast<size_t>(j)]) always_.push_back(j);
  }
  for (int32_t i = 0; i < items_.size(); ++i) {
    if (offsets_[static_cast<size_t>(i) + 1] > offsets_[static_cast<size_t>(i)]) sorted_.push_back(i);
  }
  std::sort(sorted_.begin(), sorted_.end(),
            [this](int32_t a, int32_t b) { return items_.text(a) < items_.text(b); });
}

ConstantIndex::Postings ConstantIndex::postingsOf(std::string_view item) const {
  const int32_t id = items_.find(item);
  if (id < 0) return {};
  const size_t i = static_cast<size_t>(id);
  return {constants_.data() + offsets_[i], constants_.data() + offsets_[i + 1]};
}

void ConstantIndex::appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const {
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
