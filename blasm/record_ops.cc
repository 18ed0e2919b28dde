#include "record_ops.h"

#include <cstring>
#include <string>

#include "attribute_order.h"
#include "attribute_search.h"
#include "list_forms.h"
#include "parser.h"
#include "recio.h"
#include "synonyms.h"

namespace blasm {

using attrlist::Field;
using attrlist::PackedList;
using attrlist::UnpackedList;

void parseRecordLine(const Field& line, PackedList& out) {
  int32_t j = 0;
  attrlist::ISCHBU(j, line, '<');
  attrlist::POLNIM(j, line, out);
}

std::string_view normalisedText(const PackedList& record) {
  // The unpacked lists are large; like the program's work lists they live for the whole run.
  static UnpackedList unpacked;
  static UnpackedList ordered;
  static Field text;
  attrlist::RZLJA1(record, unpacked);
  attrlist::PRSTAT(unpacked, ordered, ',');
  int32_t k = 0;
  attrlist::SVRIMP(ordered, text, k);
  return text.view().substr(0, static_cast<size_t>(k));
}

void writeQuotedLine(int unit, char quote, const PackedList& record, std::string_view tag) {
  static const recio::Layout kQuotedLine("(1X,A)");
  std::string line;
  line.reserve(attrlist::kTextLength + 16);
  line += quote;
  line += normalisedText(record);
  line += quote;
  line += tag;
  recio::write(unit, kQuotedLine, {std::string_view(line)});
}

bool holdsEndMarker(const PackedList& record, const attrlist::Text<4>& marker) {
  if (record.ls < 4) return false;
  return record.text().find(marker.view()) != std::string_view::npos;
}

int32_t findAttribute(const PackedList& record, std::string_view literal, int32_t& pos) {
  Field key(literal);
  int32_t keyLength = static_cast<int32_t>(literal.size());
  attrlist::PSKSIN(literal, keyLength, key, keyLength);
  int32_t index = 0;
  attrlist::PSKATR(record, key.view(), keyLength, pos, index);
  return index;
}

void appendHashToName(PackedList& record, int32_t pos, int32_t index) {
  recio::checkBound(record.ls + 1, 0, attrlist::kTextLength);
  const int32_t i = index - 1;
  const int32_t at = pos + record.lname[i];  // 0-based place of the "#"
  std::memmove(record.s.data() + at + 1, record.s.data() + at, static_cast<size_t>(record.ls - at));
  record.s[at] = '#';
  ++record.lname[i];
  ++record.lfull[i];
  ++record.ls;
}

std::string_view attributeValue(const PackedList& record, int32_t pos, int32_t index) {
  const int32_t i = index - 1;
  return record.s.view().substr(static_cast<size_t>(pos + record.lname[i]),
                                static_cast<size_t>(record.lfull[i] - record.lname[i]));
}

std::string_view attributeName(const PackedList& record, int32_t pos, int32_t index) {
  return record.s.view().substr(static_cast<size_t>(pos), static_cast<size_t>(record.lname[index - 1]));
}

bool flagOn(std::string_view word) { return word.substr(0, 4) == "<da>"; }

}  // namespace blasm
