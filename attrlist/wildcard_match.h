// The wildcard rule of names. "?" on either side matches any one character; "*" matches any
// one character too, and a "*" that is the last character of either side also lets the rest of
// the other side go unmatched. Case counts.
#ifndef ATTRLIST_WILDCARD_MATCH_H_
#define ATTRLIST_WILDCARD_MATCH_H_

#include <string_view>

namespace attrlist {

/// True when `name` matches the list item `item` by the wildcard rule (the name's trailing star
/// is tried before the item's).
bool wildcardMatch(std::string_view name, std::string_view item);

}  // namespace attrlist

#endif  // ATTRLIST_WILDCARD_MATCH_H_
