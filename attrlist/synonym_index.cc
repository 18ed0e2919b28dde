/*
 * Turns a synonym table's counted entries into lookup structures that stand in for scanning the
 * entries, from the last down for group lookups and from entry 1 up for the ordering. build copies
 * each entry's first value and SINONIM list into text_, takes views into that copy, splits the
 * lists into items_ and fills the exact, plain, wildcard and ordering structures. Lookups combine
 * a map hit with lastOverflow_ to tell when a downward scan would have reached an overlong list
 * before its answer. Every view dies with the next build.
 */
#include "synonym_index.h"

#include <algorithm>

#include "attr_list.h"
#include "attribute_search.h"
#include "recio.h"
#include "record_store.h"
#include "wildcard_match.h"

namespace attrlist {
namespace {

// Compared through cleanedNameEquals, so a stored name carrying special characters can still count
// as the list.
constexpr std::string_view kSynonymAttribute = "SINONIM";

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Where an entry's texts lie in the index's own copy, before views into it can be taken.
struct Span {
  size_t begin = 0;
  size_t size = 0;
};

}  // namespace

void SynonymIndex::build(const RecordStore& records, int32_t count) {
  text_.clear();
  // Exactly count entries, so records past the count are never indexed.
  entries_.assign(static_cast<size_t>(count), Entry());
  items_.clear();
  exact_.clear();
  plain_.clear();
  wildcardItems_.clear();
  lastOverflow_ = 0;
  firstItemOrder_.clear();
  firstSeparatorsOnly_ = 0;
  firstMalformed_ = 0;

  // Copy each entry's SINONIM list and first value, so that the views stay valid while the
  // copy grows.
  std::vector<Span> lists(static_cast<size_t>(count)), firstValues(static_cast<size_t>(count));
  // Attributes are walked by their packed lengths: p starts attribute a, whose first lname[a]
  // characters are its name and the rest of lfull[a] its value.
  for (int32_t e = 1; e <= count; ++e) {
    const std::string_view text = records.text(e);
    const int32_t na = records.attributeCount(e);
    const int32_t* lfull = records.fullLengths(e);
    const int32_t* lname = records.nameLengths(e);
    Entry& entry = entries_[static_cast<size_t>(e) - 1];
    int32_t p = 0;
    for (int32_t a = 0; a < na; ++a) {
      const std::string_view name = text.substr(static_cast<size_t>(p), static_cast<size_t>(lname[a]));
      const std::string_view value = text.substr(static_cast<size_t>(p + lname[a]),
                                                 static_cast<size_t>(lfull[a] - lname[a]));
      // The first value is kept whatever the attribute; when it is SINONIM itself the value is
      // copied twice, as first value and as list.
      if (a == 0) {
        firstValues[static_cast<size_t>(e) - 1] = {text_.size(), value.size()};
        text_.append(value);
      }
      if (cleanedNameEquals(name, kSynonymAttribute)) {
        entry.hasList = true;
        lists[static_cast<size_t>(e) - 1] = {text_.size(), value.size()};
        text_.append(value);
        // Only the first SINONIM attribute of an entry counts.
        break;
      }
      p += lfull[a];
    }
  }

  // Views are taken only now, once text_ has stopped growing, because appending can reallocate it.
  const std::string_view all(text_);
  for (int32_t e = 1; e <= count; ++e) {
    Entry& entry = entries_[static_cast<size_t>(e) - 1];
    const Span& fv = firstValues[static_cast<size_t>(e) - 1];
    entry.firstValue = all.substr(fv.begin, fv.size);
    if (!entry.hasList) continue;
    const Span& ls = lists[static_cast<size_t>(e) - 1];
    entry.list = all.substr(ls.begin, ls.size);
    // Items are commas plus one, so "A,,B" gives 3 and an empty list one empty item.
    const int32_t fields = static_cast<int32_t>(std::count(entry.list.begin(), entry.list.end(), ',')) + 1;
    // An overlong list is not split; as e grows, lastOverflow_ ends as the highest such entry.
    if (fields > kMaxItems) {
      entry.overflow = true;
      lastOverflow_ = e;
      continue;
    }
    entry.firstItemIndex = static_cast<int32_t>(items_.size());
    entry.itemCount = fields;
    size_t start = 0;
    for (;;) {
      const size_t comma = entry.list.find(',', start);
      const std::string_view item = entry.list.substr(start, comma == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : comma - start);
      items_.push_back(item);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }

  // Later entries overwrite earlier ones: the entry loaded last wins.
  for (int32_t e = 1; e <= count; ++e) {
    const Entry& entry = entries_[static_cast<size_t>(e) - 1];
    if (!entry.hasList || entry.overflow) continue;
    for (int32_t i = 0; i < entry.itemCount; ++i) {
      const std::string_view item = items_[static_cast<size_t>(entry.firstItemIndex + i)];
      // The empty list's single empty item stays out of exact_, while an empty item of a list like
      // "A," goes in.
      if (!entry.list.empty()) exact_[item] = e;
      // Every item, empty ones included, also goes to plain_ or, when it holds "*" or "?", to
      // wildcardItems_.
      if (hasWildcard(item)) {
        wildcardItems_.emplace_back(e, item);
      } else {
        plain_[item] = e;
      }
    }
  }
  // Highest entry first; the stable sort keeps one entry's items in list order.
  std::stable_sort(wildcardItems_.begin(), wildcardItems_.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });

  // The ordering reads each entry's first value and its part before the first separator.
  for (int32_t e = 1; e <= count; ++e) {
    const std::string_view value = entries_[static_cast<size_t>(e) - 1].firstValue;
    const size_t separators = static_cast<size_t>(std::count(value.begin(), value.end(), ','));
    const std::string_view first = value.substr(0, value.find(','));
    // A first value like ",A" has an empty first item with more than commas and is malformed; one
    // of commas only, or empty, is separators-only; otherwise emplace keeps the earliest entry for
    // the first item.
    if (first.empty() && value.size() > separators) {
      if (firstMalformed_ == 0) firstMalformed_ = e;
    } else if (value.size() == separators) {
      if (firstSeparatorsOnly_ == 0) firstSeparatorsOnly_ = e;
    } else {
      firstItemOrder_.emplace(first, e);
    }
  }
}

const std::string_view* SynonymIndex::items(int32_t e) const {
  return items_.data() + entries_[static_cast<size_t>(e) - 1].firstItemIndex;
}

int32_t SynonymIndex::findExact(std::string_view tail) const {
  bool beyondCapacity = false;
  const int32_t found = findExact(tail, beyondCapacity);
  // The one-argument forms end the run with the capacity failure instead of reporting it.
  if (beyondCapacity) recio::capacityExceeded();
  return found;
}

int32_t SynonymIndex::findExact(std::string_view tail, bool& beyondCapacity) const {
  int32_t found = 0;
  const auto it = exact_.find(tail);
  if (it != exact_.end()) found = it->second;
  // A scan from the last entry down would split every list above the one found.
  beyondCapacity = lastOverflow_ > found;
  return found;
}

int32_t SynonymIndex::findMatching(std::string_view name) const {
  bool beyondCapacity = false;
  const int32_t found = findMatching(name, beyondCapacity);
  if (beyondCapacity) recio::capacityExceeded();
  return found;
}

int32_t SynonymIndex::findMatching(std::string_view name, bool& beyondCapacity) const {
  int32_t found = 0;
  // With wildcards in the name any item may match, so every list is scanned from the last entry
  // down.
  if (hasWildcard(name)) {
    found = scanMatching(name, 0);
  } else {
    // A name without wildcards matches an item without them only when the two are equal.
    const auto it = plain_.find(name);
    if (it != plain_.end()) found = it->second;
    // Only wildcard items of entries above the plain hit can change the answer: with a hit in
    // entry 3 and wildcard items in entries 5 and 2, entry 5 is tried and entry 2 stops the loop.
    for (const auto& [entry, item] : wildcardItems_) {
      if (entry <= found) break;
      if (wildcardMatch(name, item)) {
        found = entry;
        break;
      }
    }
  }
  // Set when an overlong list lies above the answer, or exists at all when there is none.
  beyondCapacity = lastOverflow_ > found;
  return found;
}

int32_t SynonymIndex::scanMatching(std::string_view name, int32_t above) const {
  // above is 0 from findMatching, so all entries are scanned; those without a list or with an
  // overlong one are skipped.
  for (int32_t e = entryCount(); e > above; --e) {
    const Entry& entry = entries_[static_cast<size_t>(e) - 1];
    if (!entry.hasList || entry.overflow) continue;
    const std::string_view* first = items(e);
    for (int32_t i = 0; i < entry.itemCount; ++i) {
      if (wildcardMatch(name, first[i])) return e;
    }
  }
  return 0;
}

int32_t SynonymIndex::orderOf(std::string_view cleaned, bool& malformed) const {
  int32_t found = 0;
  if (cleaned.empty()) {
    // An empty cleaned name matches the first separators-only entry.
    found = firstSeparatorsOnly_;
  } else {
    const auto it = firstItemOrder_.find(cleaned);
    if (it != firstItemOrder_.end()) found = it->second;
  }
  // E.g. firstMalformed_ 2 with found 4, or with no match, sets malformed; with found 1 it does
  // not.
  malformed = firstMalformed_ != 0 && (found == 0 || firstMalformed_ < found);
  return found;
}

}  // namespace attrlist
