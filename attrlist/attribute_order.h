// Putting the attributes of a record into the order of the name-synonym table.
#ifndef ATTRLIST_ATTRIBUTE_ORDER_H_
#define ATTRLIST_ATTRIBUTE_ORDER_H_

#include <string>

#include "attr_list.h"

namespace attrlist {

/// Writes the attributes of `list` in name-synonym-table order to names2, values2,
/// valueLengths2, nameLengths2 (all 100 slots cleared first): an attribute is ordered by the
/// first entry whose first item equals its name without special characters; unmatched
/// attributes follow in input order. The ordering is a selection that is not stable, and
/// `list` is used as work space. A table entry whose first item is empty while its list is not
/// made of separators only stops the run with an error line on unit 1 and standard error
/// (status 1). `sep` is the list separator (",").
void PRSTAT(UnpackedList& list, Fields& names2, Fields& values2, Lengths& valueLengths2,
            Lengths& nameLengths2, char sep);
/// The normalised text of a record in name-synonym-table order: the text that unpacking,
/// PRSTAT with "," and SVRIMP give, computed without the slot form.
std::string orderedText(const PackedList& record);
/// The same, into one unpacked list whose count is the input's count.
void PRSTAT(UnpackedList& list, UnpackedList& out, char sep);

}  // namespace attrlist

#endif  // ATTRLIST_ATTRIBUTE_ORDER_H_
