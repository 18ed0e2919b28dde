#include "override_merge.h"

#include <algorithm>

#include <cstring>

#include "list_forms.h"
#include "matching.h"
#include "synonyms.h"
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

ConstantIndex::ConstantIndex(const attrlist::RecordStore& constants, int32_t count) : count_(count) {
  static PackedList record, group;
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (item id, constant)
  // About one item per attribute, most of them distinct (the constants' own names).
  const size_t attributes = count > 0 ? static_cast<size_t>(constants.attributeEnd(count)) : 0;
  pairs.reserve(attributes * 2);
  itemIds_.reserve(attributes);
  for (int32_t j = 1; j <= count; ++j) {
    constants.fetch(j, record);
    bool always = false;
    for (int32_t a = 0; a < record.na; ++a) {
      if (record.name(a).find('|') != std::string_view::npos) always = true;
      forEachItem(record.value(a), [&](std::string_view item) {
        // The value-synonym group the item falls in, or the item alone.
        group.s = item;
        group.na = 1;
        group.ls = static_cast<int32_t>(item.size());
        group.lfull[0] = group.ls;
        group.lname[0] = 0;
        attrlist::PSKSID(item, group.ls, group);
        forEachItem(group.text(), [&](std::string_view e) {
          if (hasWildcard(e)) {
            always = true;
            return;
          }
          auto id = itemIds_.emplace(std::string(e), static_cast<int32_t>(itemIds_.size())).first->second;
          pairs.emplace_back(id, j);
        });
      });
    }
    if (always) always_.push_back(j);
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  offsets_.assign(itemIds_.size() + 1, 0);
  constants_.reserve(pairs.size());
  for (const auto& [id, j] : pairs) {
    ++offsets_[static_cast<size_t>(id) + 1];
    constants_.push_back(j);
  }
  for (size_t i = 1; i < offsets_.size(); ++i) offsets_[i] += offsets_[i - 1];
  sorted_.reserve(itemIds_.size());
  for (const auto& [item, id] : itemIds_) sorted_.emplace_back(item, id);
  std::sort(sorted_.begin(), sorted_.end());
}

ConstantIndex::Postings ConstantIndex::postingsOf(std::string_view item) const {
  auto found = itemIds_.find(std::string(item));
  if (found == itemIds_.end()) return {};
  const size_t id = static_cast<size_t>(found->second);
  return {constants_.data() + offsets_[id], constants_.data() + offsets_[id + 1]};
}

void ConstantIndex::appendMatching(std::string_view wildcardItem, std::vector<int32_t>& out) const {
  // A plain item matches only when it agrees with the characters before the first wildcard,
  // so only the items that begin with them are tried.
  const std::string_view prefix = wildcardItem.substr(0, wildcardItem.find_first_of("*?"));
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(prefix, int32_t{-1}));
  for (; it != sorted_.end() && it->first.substr(0, prefix.size()) == prefix; ++it) {
    if (!attrlist::wildcardMatch(wildcardItem, it->first)) continue;
    const size_t id = static_cast<size_t>(it->second);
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
