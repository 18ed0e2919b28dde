#include "templates.h"

#include <array>

#include "attribute_views.h"
#include "list_forms.h"
#include "matching.h"
#include "recio.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace attrlist {
namespace {

// Marks a name may hold, as written.
struct NameMarks {
  bool at = false;   // "@"
  bool bar = false;  // "|"
};

// Scans `name`: notes its marks and writes its characters without special characters to
// `out`; returns the part after the last "*" of that cleaned name.
std::string_view cleanedKey(std::string_view name, char* out, NameMarks& marks) {
  const SpecialCharacterList& specials = specialCharacters();
  size_t n = 0;
  for (char c : name) {
    if (c == '@') marks.at = true;
    if (c == '|') marks.bar = true;
    if (!specials.contains(c)) out[n++] = c;
  }
  std::string_view key(out, n);
  const size_t star = key.rfind('*');
  if (star != std::string_view::npos) key.remove_prefix(star + 1);
  return key;
}

// The pattern key matches a group item when both have the same length and every character
// agrees, a "?" of the pattern key agreeing with any character.
bool keyMatchesItem(std::string_view key, std::string_view item) {
  if (key.size() != item.size()) return false;
  for (size_t p = 0; p < key.size(); ++p) {
    if (key[p] != '?' && key[p] != item[p]) return false;
  }
  return true;
}

// True when `key` equals, in the sense above, a member of the name-synonym group of
// `candidateKey` (the candidate key alone when it belongs to no group).
bool keyInGroupOf(std::string_view key, std::string_view candidateKey) {
  const SynonymTable& table = nameSynonymTable();
  if (table.count() > 0) {
    const SynonymIndex& index = table.index();
    const int32_t entry = index.findMatching(candidateKey);
    if (entry != 0) {
      const std::string_view* items = index.items(entry);
      for (int32_t m = 0; m < index.itemCount(entry); ++m) {
        if (keyMatchesItem(key, items[m])) return true;
      }
      return false;
    }
  }
  static std::string_view alone[kMaxItems];
  const int32_t count = splitItems(candidateKey, ',', alone);
  for (int32_t m = 0; m < count; ++m) {
    if (keyMatchesItem(key, alone[m])) return true;
  }
  return false;
}

// A pattern value and its items, split at "," only when a value comparison first needs them: a
// pattern attribute whose name no candidate name matches never has its value looked at.
class PatternValue {
 public:
  explicit PatternValue(std::string_view value) : value_(value) {}
  std::string_view value() const { return value_; }
  const std::string_view* items() {
    if (count_ < 0) count_ = splitItems(value_, ',', items_);
    return items_;
  }
  int32_t count() {
    items();
    return count_;
  }

 private:
  std::string_view value_;
  std::string_view items_[kMaxItems];
  int32_t count_ = -1;
};

// Whether candidate attribute k satisfies a pattern attribute with key `key` and value `pattern`.
template <class List>
bool satisfies(std::string_view key, PatternValue& pattern, const List& candidate, int32_t k) {
  char buffer[kTextLength];
  NameMarks marks;
  const std::string_view candidateKey = cleanedKey(candidate.name(k), buffer, marks);
  if (marks.at) return false;  // invisible
  if (!keyInGroupOf(key, candidateKey)) return false;
  if (marks.bar || pattern.value() == "*") return true;
  const std::string_view value = candidate.value(k);
  if (value.empty()) return false;
  std::string_view items[kMaxItems];
  const int32_t count = splitItems(value, ',', items);
  return namesMatchAsSets(pattern.items(), pattern.count(), items, count);
}

// Works on the slot form and on attribute views alike: both give name(i) and value(i).
template <class List>
bool fitsPattern(const List& pattern, const List& candidate) {
  recio::checkBound(pattern.count, 0, kMaxAttributes);
  recio::checkBound(candidate.count, 0, kMaxAttributes);
  std::array<bool, kMaxAttributes> taken{};
  int32_t satisfied = 0;
  for (int32_t i = 0; i < pattern.count; ++i) {
    const std::string_view value = pattern.value(i);
    char buffer[kTextLength];
    NameMarks marks;
    const std::string_view key = cleanedKey(pattern.name(i), buffer, marks);
    if (value.empty() || marks.at || marks.bar) {
      ++satisfied;
      continue;
    }
    PatternValue patternValue(value);
    for (int32_t k = 0; k < candidate.count; ++k) {
      if (taken[static_cast<size_t>(k)]) continue;
      if (satisfies(key, patternValue, candidate, k)) {
        taken[static_cast<size_t>(k)] = true;
        ++satisfied;
        break;
      }
    }
  }
  return satisfied >= pattern.count;
}

template <class List>
bool anyNameHolds(const List& list, char mark) {
  recio::checkBound(list.count, 0, kMaxAttributes);
  for (int32_t k = 0; k < list.count; ++k) {
    if (list.name(k).find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// Both values of a position compared as sets, list 1's items as A.
bool valuesMatch(std::string_view value1, std::string_view value2) {
  std::string_view a[kMaxItems];
  std::string_view b[kMaxItems];
  const int32_t na = splitItems(value1, ',', a);
  const int32_t nb = splitItems(value2, ',', b);
  return namesMatchAsSets(a, na, b, nb);
}

// How one side of a position reads in the marked comparisons.
enum class Side { kPlain, kMarked, kPassed };

// Scans a name from its first character: "|" passes the position over, "@" marks the side
// and ends the scan; `markedName` (when given) marks a side whose name, without special
// characters, equals it.
Side readSide(std::string_view name, const std::string_view* markedName) {
  for (char c : name) {
    if (c == '|') return Side::kPassed;
    if (c == '@') return Side::kMarked;
  }
  if (markedName != nullptr) {
    char buffer[kTextLength];
    const SpecialCharacterList& specials = specialCharacters();
    size_t n = 0;
    for (char c : name) {
      if (!specials.contains(c)) buffer[n++] = c;
    }
    if (std::string_view(buffer, n) == *markedName) return Side::kMarked;
  }
  return Side::kPlain;
}

// The comparison of SRIMOA and, with `markedName`, of SRIOAF.
bool marksAgree(const UnpackedList& list1, const UnpackedList& list2,
                const std::string_view* markedName) {
  recio::checkBound(list2.count, 0, kMaxAttributes);
  const bool byName = markedName != nullptr;
  for (int32_t i = 0; i < list2.count; ++i) {
    const std::string_view name1 = list1.name(i);
    const std::string_view name2 = list2.name(i);
    const std::string_view value1 = list1.value(i);
    const std::string_view value2 = list2.value(i);
    if (value1.empty() && value2.empty()) continue;
    const Side side1 = readSide(name1, markedName);
    if (side1 == Side::kPassed) continue;
    const Side side2 = readSide(name2, markedName);
    if (side2 == Side::kPassed) continue;
    const bool marked1 = side1 == Side::kMarked;
    const bool marked2 = side2 == Side::kMarked;
    if (marked1 && marked2) continue;
    if (marked1 || marked2) {
      // A marked side asks the other side's attribute to be a name without a value.
      const std::string_view otherName = marked1 ? name2 : name1;
      const std::string_view otherValue = marked1 ? value2 : value1;
      if (otherValue.size() > otherName.size()) return false;
      if (otherValue.size() == otherName.size()) continue;
    }
    if (name2.empty() && (!byName || !name1.empty())) {
      if (value1 != "*") return false;
      if (!byName) continue;
    } else if (name1.empty() && (!byName || !name2.empty())) {
      if (value2 != "*") return false;
      if (!byName) continue;
    }
    if (!valuesMatch(value1, value2)) return false;
  }
  return true;
}

}  // namespace

void SIMSH1(const UnpackedList& pattern, const UnpackedList& candidate, Answer& ans) {
  ans = kNo;
  if (fitsPattern(pattern, candidate)) ans = kYes;
}

void SIMSHT(const UnpackedList& pattern, const UnpackedList& candidate, Answer& ans) {
  ans = kNo;
  if (anyNameHolds(candidate, '~')) return;
  if (fitsPattern(pattern, candidate)) ans = kYes;
}

bool fitsTemplate(const AttributeViews& pattern, const AttributeViews& candidate) {
  return fitsPattern(pattern, candidate);
}

bool fitsTemplateRefusingTilde(const AttributeViews& pattern, const AttributeViews& candidate) {
  return !anyNameHolds(candidate, '~') && fitsPattern(pattern, candidate);
}

void SRIMPA(const UnpackedList& list1, const UnpackedList& list2, Answer& ans) {
  ans = kNo;
  recio::checkBound(list2.count, 0, kMaxAttributes);
  for (int32_t i = 0; i < list2.count; ++i) {
    const std::string_view name1 = list1.name(i);
    const std::string_view name2 = list2.name(i);
    if (list1.value(i).empty() && list2.value(i).empty()) continue;
    if (name1.empty() || name2.empty()) continue;
    if (name1.find_first_of("@|") != std::string_view::npos ||
        name2.find_first_of("@|") != std::string_view::npos) {
      continue;
    }
    if (!valuesMatch(list1.value(i), list2.value(i))) return;
  }
  ans = kYes;
}

void SRIMOA(const UnpackedList& list1, const UnpackedList& list2, Answer& ans) {
  ans = kNo;
  if (marksAgree(list1, list2, nullptr)) ans = kYes;
}

void SRIOAF(const UnpackedList& list1, const UnpackedList& list2, std::string_view name,
            int32_t ln, Answer& ans) {
  ans = kNo;
  recio::checkBound(ln, 0, kTextLength);
  if (ln > 0) recio::checkBound(ln, 0, static_cast<long long>(name.size()));
  const std::string_view marked = name.substr(0, static_cast<size_t>(ln));
  if (marksAgree(list1, list2, &marked)) ans = kYes;
}

}  // namespace attrlist
