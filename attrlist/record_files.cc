#include "record_files.h"

#include <algorithm>
#include <cstring>

#include "attribute_order.h"
#include "list_forms.h"
#include "parser.h"
#include "recio.h"

namespace attrlist {

bool flagWordIs(std::string_view flag, std::string_view word) {
  return textEqual(flag.substr(0, std::min<size_t>(4, flag.size())), word.substr(0, std::min<size_t>(4, word.size())));
}

bool isFlagOn(std::string_view flag) { return flagWordIs(flag, "<da>"); }

char readQuoteCharacter() {
  static const recio::Layout kQuoteLine("(1X,A)");
  Text<1> quote;
  recio::open(kControlUnit, kQuoteFileName);
  recio::read(kControlUnit, kQuoteLine, {quote});
  recio::close(kControlUnit);
  return quote[0];
}

void openFirstControlFile() { recio::open(kControlUnit, kFirstControlFileName); }

void readMarkerFileName(FileName& markerFile) {
  recio::read(kControlUnit, {markerFile});
  recio::write(recio::kConsole, {markerFile});
}

void readMarkerFileNameAndMode(FileName& markerFile, ModeWord& mode) {
  recio::read(kControlUnit, {markerFile, mode});
  recio::write(recio::kConsole, {markerFile, mode});
}

void readEndMarker(const FileName& markerFile, EndMarker& marker) {
  recio::open(kDictionaryUnit, markerFile.view());
  recio::read(kDictionaryUnit, {marker});
  recio::close(kDictionaryUnit);
}

void readMarkerFile(const FileName& markerFile, MarkerFileValues& v) {
  static Text<128> timeLabel, factorLabel, printLabel;
  recio::open(kDictionaryUnit, markerFile.view());
  recio::read(kDictionaryUnit, {v.endMarker});
  recio::read(kDictionaryUnit, {v.secondCode});
  recio::read(kDictionaryUnit, {timeLabel, v.modelTime, factorLabel, v.unitsFactor, printLabel, v.printInterval});
  recio::close(kDictionaryUnit);
}

bool holdsEndMarker(std::string_view packed, const EndMarker& marker) {
  return packed.size() >= EndMarker::kLength && packed.find(marker.view()) != std::string_view::npos;
}

namespace {

// The join of a packed record in stored order, as unpacking it and joining the slots again
// gives it, without filling the 100 slots of an unpacked list for every record written.
std::string joinStored(const PackedList& record) {
  recio::checkBound(record.na, 0, kMaxAttributes);
  char text[kNormalizedTextRoom];
  char* end = writeNormalizedText(text, record.s.view(), record.na, record.lfull.data(), record.lname.data());
  return std::string(text, static_cast<size_t>(end - text));
}

std::string joinOrdered(const PackedList& record) { return orderedText(record); }

std::string quoted(char quote, std::string_view text, std::string_view tag) {
  std::string line;
  line.reserve(text.size() + tag.size() + 2);
  line.push_back(quote);
  line.append(text);
  line.push_back(quote);
  line.append(tag);
  return line;
}

}  // namespace

std::string normalizedText(const PackedList& record, AttributeOrder order) {
  return order == AttributeOrder::kNameTable ? joinOrdered(record) : joinStored(record);
}

namespace {

// Copies `n` bytes in blocks of 16, so that short names and values cost no call of a general
// copy; both sides must have room for 15 bytes past the `n`.
char* copyInBlocks(char* to, const char* from, size_t n) {
  for (size_t i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
  return to + n;
}

}  // namespace

char* writeNormalizedText(char* to, std::string_view packed, int32_t na, const int32_t* lfull,
                          const int32_t* lname) {
  // "<", then per attribute that has any text "name(value)" and a comma when another attribute
  // follows it, then ">". Measured first, so that a text too long is refused before any of it
  // is written.
  const size_t held = std::min(packed.size(), static_cast<size_t>(kTextLength));
  size_t length = 2;
  size_t p = 0;
  for (int32_t i = 0; i < na; ++i) {
    recio::checkBound(lfull[i], 0, static_cast<long long>(held - p));
    if (lfull[i] != 0) {
      recio::checkBound(lname[i], 0, lfull[i]);
      length += static_cast<size_t>(lfull[i]) + (i + 1 < na ? 3 : 2);
    }
    p += static_cast<size_t>(lfull[i]);
  }
  if (length > static_cast<size_t>(kTextLength)) recio::capacityExceeded();
  // The attributes lie within the first 480 characters of `packed` (checked above); a copy
  // gives them the room past their end that the block copies need.
  char from[kNormalizedTextRoom];
  std::memcpy(from, packed.data(), p);
  const char* f = from;
  *to++ = '<';
  for (int32_t i = 0; i < na; ++i) {
    const size_t full = static_cast<size_t>(lfull[i]);
    const size_t name = static_cast<size_t>(lname[i]);
    if (full != 0) {
      to = copyInBlocks(to, f, name);
      *to++ = '(';
      to = copyInBlocks(to, f + name, full - name);
      *to++ = ')';
      if (i + 1 < na) *to++ = ',';
    }
    f += full;
  }
  *to++ = '>';
  return to;
}

void writeQuotedLine(int unit, char quote, std::string_view text, std::string_view tag) {
  static const recio::Layout kQuoted("(1X,A)");
  const std::string line = quoted(quote, text, tag);
  recio::write(unit, kQuoted, {std::string_view(line)});
}

void writeValueLine(int unit, double value, char quote, std::string_view text, std::string_view tag) {
  static const recio::Layout kValueLine("(E22.15,1X,A)");
  const std::string line = quoted(quote, text, tag);
  recio::write(unit, kValueLine, {value, std::string_view(line)});
}

void writeConstantsTerminator(int unit, char quote, const EndMarker& marker) {
  const std::string head = std::string(" 0.0   ") + quote + "<I(";
  const std::string tail = std::string(")>") + quote + " CONSTANTS";
  recio::write(unit, {std::string_view(head), marker, std::string_view(tail)});
}

int32_t readRecordList(const RecordList& list) {
  static Field line;
  static PackedList record;
  double value = 0.0;
  for (int32_t i = 1;; ++i) {
    if (list.valueLines) {
      recio::read(list.unit, {value, line});
    } else {
      recio::read(list.unit, {line});
    }
    int32_t j = 0;
    ISCHBU(j, line, '<');
    POLNIM(j, line, record);
    if (list.store) list.store(record, value);
    if (list.listing) {
      const std::string text = normalizedText(record, list.listingOrder);
      if (list.listingForm == ListingForm::kValueLine) {
        writeValueLine(list.listingUnit, list.valueLines ? value : 0.0, list.quote, text, list.tag);
      } else {
        writeQuotedLine(list.listingUnit, list.quote, text, list.tag);
      }
    }
    if (list.use) list.use(record, value);
    if (holdsEndMarker(record.text(), list.endMarker)) return i - 1;
  }
}

}  // namespace attrlist
