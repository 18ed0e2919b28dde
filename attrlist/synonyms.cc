/*
 * Implements the synonym lookups: renaming an attribute name through the name table, renaming a
 * value or each comma item of values through the value table, and fetching a whole matching group
 * as a packed list. Each call cuts the name to its given length, returns with outputs untouched
 * when the table's count is 0, and otherwise asks the table's index, so a lookup costs map probes
 * rather than entry scans. Results longer than kTextLength end the run.
 */
#include "synonyms.h"

#include <cstring>

#include "list_forms.h"
#include "recio.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace attrlist {
namespace {

// Writes `parts` one after another to out[0 ..] and sets `lout`; longer than the field is the
// capacity failure. Characters of `out` beyond the result keep what they held.
void writeResult(std::initializer_list<std::string_view> parts, Field& out, int32_t& lout) {
  size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  // The total is checked before anything is copied.
  recio::checkBound(static_cast<long long>(length), 0, kTextLength);
  // Joining into a local buffer first means parts that overlap out are read whole before out is
  // overwritten.
  char joined[kTextLength];
  size_t at = 0;
  for (std::string_view part : parts) {
    part.copy(joined + at, part.size());
    at += part.size();
  }
  std::memcpy(out.data(), joined, length);
  lout = static_cast<int32_t>(length);
}

std::string_view leading(std::string_view name, int32_t ln) {
  // ln must lie in 0 to kTextLength; 0 gives an empty name whatever name's size, a positive ln
  // must not exceed it.
  recio::checkBound(ln, 0, kTextLength);
  if (ln <= 0) return std::string_view();
  recio::checkBound(ln, 0, static_cast<long long>(name.size()));
  return name.substr(0, static_cast<size_t>(ln));
}

// Looks `name` up in `table` with wildcards; on a match writes the group's whole list as a
// one-attribute packed list with an empty name.
void findGroup(const SynonymTable& table, std::string_view name, int32_t ln, Field& s,
               int32_t& lfull1, int32_t& lname1, int32_t& ls) {
  const std::string_view wanted = leading(name, ln);
  // Checked before index(), so an empty table is never indexed here.
  if (table.count() == 0) return;
  const SynonymIndex& index = table.index();
  const int32_t entry = index.findMatching(wanted);
  if (entry == 0) return;
  // The list becomes one attribute wholly value; na is left as it was.
  writeResult({index.list(entry)}, s, ls);
  lfull1 = ls;
  lname1 = 0;
}

// Length of the part of `name` up to and including its first "*" (0 without one): the name
// synonyms are looked up for the rest.
size_t headLengthOf(std::string_view name) {
  const size_t star = name.find('*');
  // "AB*CD" gives 3: CD is looked up and "AB*" kept as head.
  return star == std::string_view::npos ? 0 : star + 1;
}

}  // namespace

bool findCanonicalName(std::string_view name, std::string_view& head,
                       std::string_view& canonical) {
  const SynonymTable& table = nameSynonymTable();
  if (table.count() == 0) return false;
  const size_t headLength = headLengthOf(name);
  const SynonymIndex& index = table.index();
  // An exact match: wildcards in the rest are compared as plain characters.
  const int32_t entry = index.findExact(name.substr(headLength));
  if (entry == 0) return false;
  head = name.substr(0, headLength);
  canonical = index.firstItem(entry);
  return true;
}

// Tells whether findCanonicalName would end the run for this name, without ending it.
bool nameLookupReachesOverlongList(std::string_view name) {
  const SynonymTable& table = nameSynonymTable();
  if (table.count() == 0) return false;
  bool beyondCapacity = false;
  table.index().findExact(name.substr(headLengthOf(name)), beyondCapacity);
  return beyondCapacity;
}

void PSKSIN(std::string_view name, int32_t ln, Field& out, int32_t& lout) {
  const std::string_view wanted = leading(name, ln);
  std::string_view head;
  std::string_view canonical;
  // On a miss out and lout keep their values.
  if (findCanonicalName(wanted, head, canonical)) writeResult({head, canonical}, out, lout);
}

void NAMSIN(std::string_view name, int32_t ln, Field& out, int32_t& lout) {
  const std::string_view wanted = leading(name, ln);
  const SynonymTable& table = valueSynonymTable();
  if (table.count() == 0) return;
  const SynonymIndex& index = table.index();
  const int32_t entry = index.findExact(wanted);
  if (entry != 0) writeResult({index.firstItem(entry)}, out, lout);
}

void ZAMSIN(const UnpackedList& list, Fields& values2, Lengths& valueLengths2) {
  recio::checkBound(list.count, 0, kMaxAttributes);
  static std::string_view items[kMaxItems];
  for (int32_t i = 0; i < list.count; ++i) {
    // Every length starts at 0, so an empty value gives an empty result and its field stays as it
    // was.
    valueLengths2[static_cast<size_t>(i)] = 0;
    const std::string_view value = list.value(i);
    if (value.empty()) continue;
    // Values of names holding "$" are copied unchanged.
    if (list.name(i).find('$') != std::string_view::npos) {
      values2[static_cast<size_t>(i)] = list.values[static_cast<size_t>(i)];
      valueLengths2[static_cast<size_t>(i)] = list.valueLengths[static_cast<size_t>(i)];
      continue;
    }
    const int32_t k = splitItems(value, ',', items);
    const SynonymTable& table = valueSynonymTable();
    // An empty value table leaves every item as it is, without building an index.
    const SynonymIndex* index = table.count() > 0 ? &table.index() : nullptr;
    Field& out = values2[static_cast<size_t>(i)];
    int32_t length = 0;
    auto put = [&](std::string_view part) {
      recio::checkBound(length + static_cast<long long>(part.size()), 0, kTextLength);
      part.copy(out.data() + length, part.size());
      length += static_cast<int32_t>(part.size());
    };
    for (int32_t m = 0; m < k; ++m) {
      std::string_view item = items[m];
      // Empty items stay empty; others become the first item of the last entry holding them, so
      // "x,,y" with a group "X,x" gives "X,,y".
      if (!item.empty() && index != nullptr) {
        const int32_t entry = index->findExact(item);
        if (entry != 0) item = index->firstItem(entry);
      }
      put(item);
      // Commas go only between items, so the result keeps the value's item count.
      if (m + 1 < k) put(",");
    }
    valueLengths2[static_cast<size_t>(i)] = length;
  }
}

void PSKSID(std::string_view name, int32_t ln, Field& s, int32_t& /*na*/, int32_t& lfull1,
            int32_t& lname1, int32_t& ls) {
  // The value-table form of PSKSIA.
  findGroup(valueSynonymTable(), name, ln, s, lfull1, lname1, ls);
}

void PSKSIA(std::string_view name, int32_t ln, Field& s, int32_t& /*na*/, int32_t& lfull1,
            int32_t& lname1, int32_t& ls) {
  findGroup(nameSynonymTable(), name, ln, s, lfull1, lname1, ls);
}

}  // namespace attrlist
