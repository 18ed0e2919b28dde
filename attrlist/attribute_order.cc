#include "attribute_order.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <string_view>

#include "attribute_views.h"
#include "recio.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace attrlist {
namespace {

constexpr std::string_view kMalformedTable =
    " error: v oformlenii compartmenta pervoe imya-sinonimum yavlyaetsya pustim!";
// The unit the ordering's error line goes to; the programs never open it, so it is "unit.1".
constexpr int kErrorUnit = 1;

[[noreturn]] void stopOnMalformedTable() {
  recio::write(kErrorUnit, {kMalformedTable});
  // The same line as the free-format write lays it out, on standard error too.
  std::fprintf(stderr, " %.*s\n", static_cast<int>(kMalformedTable.size()), kMalformedTable.data());
  std::fflush(stderr);
  recio::stop(1);
}

// The order number by the literal scan from entry 1 on, for any separator.
int32_t orderByScan(const SynonymIndex& index, std::string_view cleaned, char sep,
                    bool& malformed) {
  malformed = false;
  for (int32_t e = 1; e <= index.entryCount(); ++e) {
    const std::string_view value = index.firstValue(e);
    size_t separators = 0;
    for (char c : value) separators += c == sep;
    const std::string_view first = value.substr(0, value.find(sep));
    if (first.empty() && value.size() > separators) {
      malformed = true;
      return 0;
    }
    const bool separatorsOnly = value.size() == separators;
    if (cleaned.empty() ? separatorsOnly : (!separatorsOnly && cleaned == first)) return e;
  }
  return 0;
}

// The order number of each attribute of `list`: the first name-synonym entry whose first item
// is its name without special characters; unmatched attributes follow all matched ones, in
// input order.
template <class List>
void orderNumbers(const List& list, char sep, std::array<int32_t, kMaxAttributes>& order) {
  const int32_t n = list.count;
  const SynonymTable& table = nameSynonymTable();
  const int32_t entries = table.count();
  const SynonymIndex* index = entries > 0 ? &table.index() : nullptr;
  const SpecialCharacterList& specials = specialCharacters();
  for (int32_t i = 0; i < n; ++i) {
    if (index == nullptr) break;
    char buffer[kTextLength];
    size_t length = 0;
    for (char c : list.name(i)) {
      if (!specials.contains(c)) buffer[length++] = c;
    }
    const std::string_view cleaned(buffer, length);
    bool malformed = false;
    order[static_cast<size_t>(i)] = sep == ',' ? index->orderOf(cleaned, malformed)
                                               : orderByScan(*index, cleaned, sep, malformed);
    if (malformed) stopOnMalformedTable();
  }
  int32_t next = entries;
  for (int32_t i = 0; i < n; ++i) {
    if (order[static_cast<size_t>(i)] == 0) order[static_cast<size_t>(i)] = ++next;
  }
}

// Selection by order number: the lowest goes first; among equal ones the last position wins.
// `take(to, from)` puts the attribute at `from` in place `to`, the one at `to` going to `from`.
template <class Take>
void selectByOrder(std::array<int32_t, kMaxAttributes>& order, int32_t n, Take take) {
  for (int32_t i = 0; i < n; ++i) {
    int32_t m = i;
    int32_t r = order[static_cast<size_t>(i)];
    for (int32_t j = i + 1; j < n; ++j) {
      if (r >= order[static_cast<size_t>(j)]) {
        m = j;
        r = order[static_cast<size_t>(j)];
      }
    }
    take(static_cast<size_t>(i), static_cast<size_t>(m));
    if (m != i) order[static_cast<size_t>(m)] = order[static_cast<size_t>(i)];
  }
}

}  // namespace

void PRSTAT(UnpackedList& list, Fields& names2, Fields& values2, Lengths& valueLengths2,
            Lengths& nameLengths2, char sep) {
  for (size_t i = 0; i < names2.size(); ++i) {
    names2[i].clear();
    values2[i].clear();
  }
  valueLengths2.fill(0);
  nameLengths2.fill(0);
  const int32_t n = list.count;
  recio::checkBound(n, 0, kMaxAttributes);
  std::array<int32_t, kMaxAttributes> order{};
  orderNumbers(list, sep, order);

  selectByOrder(order, n, [&](size_t to, size_t from) {
    names2[to] = list.names[from];
    values2[to] = list.values[from];
    valueLengths2[to] = list.valueLengths[from];
    nameLengths2[to] = list.nameLengths[from];
    if (from == to) return;
    list.names[from] = list.names[to];
    list.values[from] = list.values[to];
    list.valueLengths[from] = list.valueLengths[to];
    list.nameLengths[from] = list.nameLengths[to];
  });
}

void PRSTAT(UnpackedList& list, UnpackedList& out, char sep) {
  PRSTAT(list, out.names, out.values, out.valueLengths, out.nameLengths, sep);
  out.count = list.count;
}

}  // namespace attrlist

namespace attrlist {

std::string orderedText(const PackedList& record) {
  AttributeViews list;
  viewAttributes(record, list);
  const int32_t n = list.count;
  std::array<int32_t, kMaxAttributes> order{};
  orderNumbers(list, ',', order);
  // The same selection as PRSTAT's, moving views instead of 480-character slots.
  selectByOrder(order, n, [&](size_t to, size_t from) {
    std::swap(list.names[to], list.names[from]);
    std::swap(list.values[to], list.values[from]);
  });
  // Joined as SVRIMP joins.
  std::string text = "<";
  for (int32_t i = 0; i < n; ++i) {
    const std::string_view name = list.names[static_cast<size_t>(i)];
    const std::string_view value = list.values[static_cast<size_t>(i)];
    if (name.empty() && value.empty()) continue;
    text.append(name).append("(").append(value).append(")");
    if (i + 1 < n) text += ',';
  }
  text += '>';
  recio::checkBound(static_cast<long long>(text.size()), 0, kTextLength);
  return text;
}

}  // namespace attrlist
