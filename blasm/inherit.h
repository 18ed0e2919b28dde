// Attribute inheritance: a record takes over the attributes of the record above it that it does
// not have itself. The translator applies it at every layer of a description: template to block,
// block to gene and extension records, applied record to products and constants.
#ifndef BLASM_INHERIT_H_
#define BLASM_INHERIT_H_

#include <string_view>

#include "attr_list.h"

namespace blasm {

/// Makes `list3` a copy of `list2` followed by the attributes of `list1` that `list2` lacks.
/// Names holding "#" or "-" are never passed on; a "#" or "+" in a receiver's name makes an
/// empty value count as present; two "#" in any name of either list pass nothing on.
/// The three lists must be distinct.
void PDKCHS(const attrlist::PackedList& list1, const attrlist::PackedList& list2,
            attrlist::PackedList& list3);

/// Combines the unpacked lists `a` and `b` position by position into `c` under `key`: only the
/// positions whose name in `a` (special characters removed) equals `key` are filled, from `a`,
/// from `b`, or from `b`'s name with `a`'s value filled into `b`'s "?" and "*" positions.
void PDKATR(const attrlist::UnpackedList& a, const attrlist::UnpackedList& b,
            attrlist::UnpackedList& c, std::string_view key);

}  // namespace blasm

#endif  // BLASM_INHERIT_H_
