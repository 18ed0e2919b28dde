/*
 * Compares a name with a list item where "*" or "?" on either side passes any one character; a
 * trailing "*" limits the compared positions, so "ab*" against "abxyz" compares only "ab".
 */
#include "wildcard_match.h"

#include <cstddef>

namespace attrlist {
namespace {

bool isWildcard(char c) { return c == '*' || c == '?'; }

}  // namespace

bool wildcardMatch(std::string_view name, std::string_view item) {
  const size_t ln = name.size();
  const size_t l = item.size();
  size_t k;
  if (ln > 0 && name[ln - 1] == '*' && l + 1 >= ln) {
    k = ln - 1;
  } else if (l > 0 && item[l - 1] == '*' && ln + 1 >= l) {
    k = l - 1;
  } else if (l != ln) {
    return false;
  } else {
    k = ln;
  }
  for (size_t p = 0; p < k; ++p) {
    if (item[p] != name[p] && !isWildcard(item[p]) && !isWildcard(name[p])) return false;
  }
  return true;
}

}  // namespace attrlist
