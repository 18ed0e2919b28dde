// The record steps every phase of the translator repeats: parse a record line, find an
// attribute by its literal name, test for the end marker, and write a record as a quoted line.
#ifndef BLASM_RECORD_OPS_H_
#define BLASM_RECORD_OPS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "attr_list.h"
#include "fixed_text.h"

namespace blasm {

/// Parses the record of `line` from its first "<" into `out`.
void parseRecordLine(const attrlist::Field& line, attrlist::PackedList& out);

/// The record's normalised text: unpacked, put into name-synonym-table order, joined again.
std::string normalisedText(const attrlist::PackedList& record);

/// Writes one blank, the quote character, the normalised text, the quote character and `tag`
/// with the layout (1X,A).
void writeQuotedLine(int unit, char quote, const attrlist::PackedList& record, std::string_view tag);

/// True when the packed text holds the 4 characters of `marker` (a used length below 4 never does).
bool holdsEndMarker(const attrlist::PackedList& record, const attrlist::Text<4>& marker);

/// Finds the attribute whose name is `literal` or its canonical name-synonym. Returns its
/// 1-based index (0 when absent) and sets `pos` to the number of text characters before it.
int32_t findAttribute(const attrlist::PackedList& record, std::string_view literal, int32_t& pos);

/// True when finding `literal` would end the run: the lookup of its canonical name-synonym
/// reaches a synonym list of more than 100 items. Ends nothing itself.
bool attributeLookupEndsRun(std::string_view literal);

/// Appends "#" to the name of the attribute found as `literal`; false (and the record left as it
/// is) when there is none. The text after the name moves one place right, name, full and used
/// lengths grow by one. A used length of 480 before the insert is the capacity failure.
bool appendHashToName(attrlist::PackedList& record, std::string_view literal);

/// The value of attribute `index` (1-based) at position `pos`.
std::string_view attributeValue(const attrlist::PackedList& record, int32_t pos, int32_t index);
/// The name of attribute `index` (1-based) at position `pos`.
std::string_view attributeName(const attrlist::PackedList& record, int32_t pos, int32_t index);

/// True when a flag word (or the mode word) is on: its first four characters are "<da>".
bool flagOn(std::string_view word);

}  // namespace blasm

#endif  // BLASM_RECORD_OPS_H_
