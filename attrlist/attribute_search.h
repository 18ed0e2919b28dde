// Finding attributes of a packed list by name. A name is compared after its last "*" and
// without special characters; the key after its last "*", as it stands.
#ifndef ATTRLIST_ATTRIBUTE_SEARCH_H_
#define ATTRLIST_ATTRIBUTE_SEARCH_H_

#include <cstdint>
#include <string_view>

#include "attr_list.h"

namespace attrlist {

/// IATR := 1-based index of the first attribute named key[0 .. lkey-1], 0 if none; IPOS :=
/// its position (the number of text characters before it), left unchanged without a match.
void PSKATR(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            std::string_view key, int32_t lkey, int32_t& ipos, int32_t& iatr);
inline void PSKATR(const PackedList& list, std::string_view key, int32_t lkey, int32_t& ipos,
                   int32_t& iatr) {
  PSKATR(list.s, list.na, list.lfull, list.lname, key, lkey, ipos, iatr);
}

/// Every attribute named key[0 .. lkey-1]: `count` matches, their positions and 1-based
/// indexes in positions[0 .. count-1], indexes[0 .. count-1] (entries up to NA cleared first).
void PSKATS(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            std::string_view key, int32_t lkey, int32_t& count, Lengths& positions,
            Lengths& indexes);

/// True when `name` with everything up to its last "*" and every special character left out
/// equals `wanted` (the rule of PSKATR).
bool cleanedNameEquals(std::string_view name, std::string_view wanted);

}  // namespace attrlist

#endif  // ATTRLIST_ATTRIBUTE_SEARCH_H_
