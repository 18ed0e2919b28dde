// A key that lets a table of records be searched for the ones that fit a record both ways as
// templates (each record, as pattern, fits the other as candidate) without matching every pair.
//
// Two keyed records that fit each other both ways always have equal hashes, so a lookup by hash
// never misses a match; it may offer records that do not match, and every offer is confirmed
// with the real template match. A record that a hash cannot describe (a free attribute, a
// wildcard in a value, a value of more than 100 items) is not keyed: it may match
// records of any hash and must always be offered. While a synonym table holds a list of more
// than 100 items no record is keyed: a template match ends the run when one of its name or
// value lookups reaches that list, so every match the plain scan makes must be made, in its
// order.
#ifndef ATTRLIST_MATCH_KEY_H_
#define ATTRLIST_MATCH_KEY_H_

#include <cstdint>

namespace attrlist {

struct AttributeViews;

struct MatchKey {
  bool keyed = false;  ///< false: the record may match records of any hash
  uint64_t hash = 0;   ///< meaningful when keyed
};

/// The key of a record under the value-synonym table in force.
///
/// A record is keyed when every attribute has a non-empty value without "*" or "?" and a name
/// without "@" or "|": each attribute must then take its own attribute of the other record,
/// both ways, so the two records pair their attributes one to one with values that match as
/// sets. Items match as sets only when they stand for the same value-synonym entry (the last one
/// holding an item they match) or, without one, are the same text; the hash sums these per item
/// and per attribute, so it ignores order and names.
MatchKey bothWayMatchKey(const AttributeViews& record);

}  // namespace attrlist

#endif  // ATTRLIST_MATCH_KEY_H_
