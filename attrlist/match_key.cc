#include "match_key.h"

#include <algorithm>
#include <string_view>

#include "attribute_views.h"
#include "list_forms.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace attrlist {
namespace {

uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

uint64_t textHash(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  return h;
}

bool holdsAny(std::string_view text, std::string_view chars) {
  return text.find_first_of(chars) != std::string_view::npos;
}

// The hash of one value as a multiset of its items; false when the value cannot be keyed.
bool valueHash(std::string_view value, const SynonymIndex* index, uint64_t& hash) {
  // A value of more than 100 items is refused by the split; leave it to the real match.
  if (std::count(value.begin(), value.end(), ',') >= kMaxItems) return false;
  std::string_view items[kMaxItems];
  const int32_t count = splitItems(value, ',', items);
  hash = mix(static_cast<uint64_t>(count));
  for (int32_t m = 0; m < count; ++m) {
    // No record is keyed while a synonym list is over-long, so this lookup never reaches one.
    const int32_t entry = index != nullptr ? index->findMatching(items[m]) : 0;
    const uint64_t item = entry != 0 ? mix(static_cast<uint64_t>(entry)) : mix(textHash(items[m]) ^ 1);
    hash += mix(item);
  }
  return true;
}

}  // namespace

MatchKey bothWayMatchKey(const AttributeViews& record) {
  MatchKey key;
  // Every template match may then end the run at a lookup: no pair may be skipped.
  if (synonymTablesHoldOverlongList()) return key;
  const SynonymTable& table = valueSynonymTable();
  const SynonymIndex* index = table.count() > 0 ? &table.index() : nullptr;
  uint64_t hash = mix(static_cast<uint64_t>(record.count) + 0x51ed27);
  for (int32_t i = 0; i < record.count; ++i) {
    const std::string_view value = record.value(i);
    if (value.empty() || holdsAny(value, "*?") || holdsAny(record.name(i), "@|")) return key;
    uint64_t h = 0;
    if (!valueHash(value, index, h)) return key;
    hash += mix(h);
  }
  key.keyed = true;
  key.hash = hash;
  return key;
}

}  // namespace attrlist
