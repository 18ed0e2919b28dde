#include "control_head.h"

#include <string>
#include <vector>

#include "list_forms.h"
#include "recio.h"
#include "record_ops.h"
#include "run_tables.h"

namespace blasm {

namespace {

constexpr int kControlUnit = 2;
constexpr int kDictionaryUnit = 10;
constexpr int kListingUnit = 3;

// Phase 1: column 2 of the first line of "APOSTROF.TXT".
void readQuoteCharacter(BlasmRun& run) {
  static const recio::Layout kQuoteLine("(1X,A)");
  Text<1> quote;
  recio::open(kControlUnit, "APOSTROF.TXT");
  recio::read(kControlUnit, kQuoteLine, {quote});
  recio::close(kControlUnit);
  run.quote = quote[0];
}

// Phase 2: record 1 (marker file and mode word, echoed in one write), then the marker file.
void readMarkerFile(BlasmRun& run) {
  Text<kFileNameLength> markerFile;
  recio::open(kControlUnit, "FILE_N1_.MOD");
  recio::read(kControlUnit, {markerFile, run.modeWord});
  recio::write(recio::kConsole, {markerFile, run.modeWord});
  recio::open(kDictionaryUnit, markerFile.view());
  recio::read(kDictionaryUnit, {run.endMarker});
  recio::read(kDictionaryUnit, {run.secondCode});
  Text<kFlagLength> label1, label2, label3;
  recio::read(kDictionaryUnit, {label1, run.modelTime, label2, run.unitsFactor, label3, run.printInterval});
  recio::close(kDictionaryUnit);
}

// A dictionary's listing line: the record in its stored order, quoted, with the "{ua}" tag.
void writeDictionaryLine(const BlasmRun& run, const attrlist::PackedList& record) {
  static const recio::Layout kQuotedLine("(1X,A)");
  static attrlist::UnpackedList unpacked;
  static attrlist::Field text;
  attrlist::RZLJA1(record, unpacked);
  int32_t k = 0;
  attrlist::SVRIMP(unpacked, text, k);
  std::string line;
  line += run.quote;
  line += text.view().substr(0, static_cast<size_t>(k));
  line += run.quote;
  line += "      {ua}";
  recio::write(kListingUnit, kQuotedLine, {std::string_view(line)});
}

// The special characters at the head of the name-synonym file: a count, then the characters.
void readSpecialCharacters() {
  int32_t count = 0;
  recio::read(kDictionaryUnit, {count});
  recio::checkBound(count, INT32_MIN, attrlist::SpecialCharacterList::kMaxCount);
  std::string chars(static_cast<size_t>(count > 0 ? count : 0), ' ');
  recio::read(kDictionaryUnit, {recio::Item::textArray(chars.data(), 1, chars.size())});
  attrlist::specialCharacters().assign(chars);
}

// Phases 3 and 4: one dictionary record of the control file and the file it names.
void loadDictionary(BlasmRun& run, attrlist::SynonymTable& table, bool nameForm) {
  Text<kFileNameLength> name, listing;
  Text<kFlagLength> flag;
  recio::read(kControlUnit, {name, listing, flag});
  recio::write(recio::kConsole, {name});
  recio::open(kDictionaryUnit, name.view());
  recio::write(recio::kConsole, {listing, flag});
  const bool listed = flagOn(flag.view());
  if (listed) recio::open(kListingUnit, listing.view());
  if (nameForm) readSpecialCharacters();
  table.clear();
  Text<kLineLength> line;
  attrlist::PackedList record;
  for (int32_t i = 1;; ++i) {
    recio::read(kDictionaryUnit, {line});
    parseRecordLine(line, record);
    table.append(record);
    if (listed) writeDictionaryLine(run, record);
    if (holdsEndMarker(record, run.endMarker)) {
      table.setCount(i - 1);
      break;
    }
  }
  if (listed) recio::close(kListingUnit);
  recio::close(kDictionaryUnit);
}

}  // namespace

void readControlHead(BlasmRun& run) {
  readQuoteCharacter(run);
  readMarkerFile(run);
  loadDictionary(run, attrlist::valueSynonymTable(), false);
  loadDictionary(run, attrlist::nameSynonymTable(), true);
}

}  // namespace blasm
