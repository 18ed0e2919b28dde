// Matching a name against a list of names by the wildcard rule, and two lists of names as sets
// through the value-synonym groups.
#ifndef ATTRLIST_MATCHING_H_
#define ATTRLIST_MATCHING_H_

#include <cstdint>
#include <string_view>

#include "attr_list.h"
#include "wildcard_match.h"

namespace attrlist {

/// ANS := "da" when name[0 .. ln-1] matches at least one list[i][0 .. llen[i]-1], i < n.
void SRVDOL(std::string_view name, int32_t ln, const Fields& list, const Lengths& llen, int32_t n,
            Answer& ans);

/// ANS := "da" when the lists have the same count and every name of A, in order, takes the
/// first still-free name of B whose value-synonym group (found with PSKSID) holds an item it
/// matches. Only B's names stand for their groups.
void SZNATR(const Fields& a, const Lengths& la, int32_t na, const Fields& b, const Lengths& lb,
            int32_t nb, Answer& ans);

/// SZNATR on two lists of names given as views (at most 100 each).
bool namesMatchAsSets(const std::string_view* a, int32_t na, const std::string_view* b,
                      int32_t nb);

}  // namespace attrlist

#endif  // ATTRLIST_MATCHING_H_
