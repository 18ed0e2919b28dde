/*
 * Matches one name against a list of names, and two lists of names as sets through the
 * value-synonym table. SRVDOL and SZNATR read fields through leading, which checks each length
 * against 480, and namesMatchAsSets pairs the views. The answer is set to kNo first, so a count
 * mismatch or a miss leaves "no".
 */
#include "matching.h"

#include <array>

#include "list_forms.h"
#include "recio.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace attrlist {
namespace {

std::string_view leading(const Field& text, int32_t length) {
  recio::checkBound(length, 0, kTextLength);
  return text.view().substr(0, static_cast<size_t>(length));
}

// The names of a list given as fields and lengths, as views.
int32_t viewsOf(const Fields& names, const Lengths& lengths, int32_t n, std::string_view* out) {
  recio::checkBound(n, 0, kMaxItems);
  for (int32_t i = 0; i < n; ++i) out[i] = leading(names[static_cast<size_t>(i)], lengths[static_cast<size_t>(i)]);
  return n;
}

}  // namespace

void SRVDOL(std::string_view name, int32_t ln, const Fields& list, const Lengths& llen, int32_t n,
            Answer& ans) {
  // Set before any check, so n = 0 answers "no" even when the list holds "*".
  ans = kNo;
  recio::checkBound(ln, 0, kTextLength);
  const std::string_view wanted = name.substr(0, static_cast<size_t>(ln));
  recio::checkBound(n, 0, kMaxItems);
  for (int32_t i = 0; i < n; ++i) {
    if (wildcardMatch(wanted, leading(list[static_cast<size_t>(i)], llen[static_cast<size_t>(i)]))) {
      ans = kYes;
      return;
    }
  }
}

bool namesMatchAsSets(const std::string_view* a, int32_t na, const std::string_view* b,
                      int32_t nb) {
  if (na != nb) return false;
  recio::checkBound(nb, 0, kMaxItems);
  std::array<bool, kMaxItems> taken{};
  // Each name of B stands for its value-synonym group; a group is looked up once per call.
  constexpr int32_t kNotLookedUp = -1;
  std::array<int32_t, kMaxItems> group;
  group.fill(kNotLookedUp);
  const SynonymTable& table = valueSynonymTable();
  const SynonymIndex* index = table.count() > 0 ? &table.index() : nullptr;
  std::string_view alone[kMaxItems];
  int32_t matched = 0;
  for (int32_t i = 0; i < na; ++i) {
    for (int32_t j = 0; j < nb; ++j) {
      if (taken[static_cast<size_t>(j)]) continue;
      int32_t& entry = group[static_cast<size_t>(j)];
      // B's group is looked up only the first time name j is tried and is kept for later names of
      // A; 0 means no group.
      if (entry == kNotLookedUp) entry = index != nullptr ? index->findMatching(b[j]) : 0;
      const std::string_view* items;
      int32_t count;
      if (entry != 0) {
        items = index->items(entry);
        count = index->itemCount(entry);
      } else {
        // Without a group, B's name is split at commas and its own items are tried; alone is
        // reused for each such name.
        count = splitItems(b[j], ',', alone);
        items = alone;
      }
      bool found = false;
      for (int32_t m = 0; m < count && !found; ++m) found = wildcardMatch(a[i], items[m]);
      // Pairing is greedy: a[i] keeps the first free B name it matches, so "X*","XY" against
      // "XY","XZ" fails although another pairing exists.
      if (found) {
        taken[static_cast<size_t>(j)] = true;
        ++matched;
        break;
      }
    }
  }
  // Each name of A takes at most one name of B, so matched reaches na only when every name of A
  // was paired.
  return matched >= na;
}

void SZNATR(const Fields& a, const Lengths& la, int32_t na, const Fields& b, const Lengths& lb,
            int32_t nb, Answer& ans) {
  ans = kNo;
  if (na != nb) return;
  std::string_view av[kMaxItems];
  std::string_view bv[kMaxItems];
  viewsOf(a, la, na, av);
  viewsOf(b, lb, nb, bv);
  if (namesMatchAsSets(av, na, bv, nb)) ans = kYes;
}

}  // namespace attrlist
