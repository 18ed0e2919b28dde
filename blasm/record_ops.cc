/*
 * Thin wrappers over the attribute-list library that every phase shares. They parse a line from
 * its first "<", give the normalised text and quoted output, test for the end marker, look up an
 * attribute by literal name, and edit or view a packed record's text through its per-attribute
 * name and full lengths.
 */
#include "record_ops.h"

#include <cstring>
#include <string>

#include "attribute_search.h"
#include "list_forms.h"
#include "parser.h"
#include "record_files.h"
#include "recio.h"
#include "synonyms.h"

namespace blasm {

using attrlist::Field;
using attrlist::PackedList;

void parseRecordLine(const Field& line, PackedList& out) {
  // j starts at column 0; ISCHBU moves it to the "<" and POLNIM parses from there.
  int32_t j = 0;
  attrlist::ISCHBU(j, line, '<');
  attrlist::POLNIM(j, line, out);
}

std::string normalisedText(const PackedList& record) {
  return attrlist::normalizedText(record, attrlist::AttributeOrder::kNameTable);
}

void writeQuotedLine(int unit, char quote, const PackedList& record, std::string_view tag) {
  attrlist::writeQuotedLine(unit, quote, normalisedText(record), tag);
}

bool holdsEndMarker(const PackedList& record, const attrlist::Text<4>& marker) {
  return attrlist::holdsEndMarker(record.text(), marker);
}

int32_t findAttribute(const PackedList& record, std::string_view literal, int32_t& pos) {
  Field key(literal);
  int32_t keyLength = static_cast<int32_t>(literal.size());
  // PSKSIN fills `key` and `keyLength` from the literal. PSKATR then sets `pos` and `index`, and
  // `index` stays 0 when no attribute matches.
  attrlist::PSKSIN(literal, keyLength, key, keyLength);
  int32_t index = 0;
  attrlist::PSKATR(record, key.view(), keyLength, pos, index);
  return index;
}

bool attributeLookupEndsRun(std::string_view literal) {
  return attrlist::nameLookupReachesOverlongList(literal);
}

bool appendHashToName(PackedList& record, std::string_view literal) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, literal, pos);
  if (index == 0) return false;
  // The text must have room for one more character; the bound is checked before anything moves, so
  // a full record fails without being changed.
  recio::checkBound(record.ls + 1, 0, attrlist::kTextLength);
  const int32_t i = index - 1;
  // Example: an attribute at pos 6 with a name length of 6 gets its "#" at offset 12, and the ls −
  // 12 characters from there shift one place right.
  const int32_t at = pos + record.lname[i];  // 0-based place of the "#"
  std::memmove(record.s.data() + at + 1, record.s.data() + at, static_cast<size_t>(record.ls - at));
  record.s[at] = '#';
  ++record.lname[i];
  ++record.lfull[i];
  ++record.ls;
  return true;
}

std::string_view attributeValue(const PackedList& record, int32_t pos, int32_t index) {
  const int32_t i = index - 1;
  // The value starts right after the name and its length is the full length minus the name length,
  // so it relies on lname and lfull describing the same attribute.
  return record.s.view().substr(static_cast<size_t>(pos + record.lname[i]),
                                static_cast<size_t>(record.lfull[i] - record.lname[i]));
}

std::string_view attributeName(const PackedList& record, int32_t pos, int32_t index) {
  return record.s.view().substr(static_cast<size_t>(pos), static_cast<size_t>(record.lname[index - 1]));
}

bool flagOn(std::string_view word) { return attrlist::isFlagOn(word); }

}  // namespace blasm
