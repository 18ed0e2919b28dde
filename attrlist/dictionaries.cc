#include "dictionaries.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "recio.h"

namespace attrlist {

const DictionaryVariant& dictionaryVariant(DictionaryProgram program) {
  // `cofill` lists its dictionaries as value lines with the number 0.0 before the text; the
  // others as quoted lines.
  static const DictionaryVariant kBlasm{true, 128, ListingForm::kQuotedLine};
  static const DictionaryVariant kCofill{true, 479, ListingForm::kValueLine};
  static const DictionaryVariant kMezur{false, 32, ListingForm::kQuotedLine};
  switch (program) {
    case DictionaryProgram::kBlasm:
      return kBlasm;
    case DictionaryProgram::kCofill:
      return kCofill;
    case DictionaryProgram::kMezur:
      break;
  }
  return kMezur;
}

void readSpecialCharacters(int unit) {
  int32_t count = 0;
  recio::read(unit, {count});
  recio::checkBound(count, std::numeric_limits<int32_t>::min(), SpecialCharacterList::kMaxCount);
  // A count of 0 or less reads no character, yet its read still takes one line.
  std::vector<char> chars(static_cast<size_t>(std::max<int32_t>(count, 0)), ' ');
  recio::read(unit, {recio::Item::textArray(chars.data(), 1, chars.size())});
  specialCharacters().assign(std::string_view(chars.data(), chars.size()));
}

void readDictionary(int unit, SynonymTable& table, char quote, const EndMarker& marker, bool listing,
                    int listingUnit, ListingForm form) {
  table.clear();
  RecordList list;
  list.unit = unit;
  list.endMarker = marker;
  list.quote = quote;
  list.listing = listing;
  list.listingUnit = listingUnit;
  list.listingForm = form;
  list.tag = kDictionaryTag;
  list.store = [&table](const PackedList& record, double) { table.append(record); };
  // The count is set only now, so no record of the dictionary is parsed with its own synonyms.
  table.setCount(readRecordList(list));
}

namespace {

// One dictionary record of the first control file: names echoed, the dictionary read (after the
// special characters in the name form), the listing written when the flag word is on.
void loadDictionary(DictionaryProgram program, bool nameForm, SynonymTable& table, char quote,
                    const EndMarker& marker) {
  const DictionaryVariant& variant = dictionaryVariant(program);
  static FileName dictionary, listingName;
  std::string flag(variant.flagLength, ' ');
  recio::read(kControlUnit, {dictionary, listingName, TextRef(flag)});
  recio::write(recio::kConsole, {dictionary});
  recio::open(kDictionaryUnit, dictionary.view());
  recio::write(recio::kConsole, {listingName, std::string_view(flag)});
  const bool listing = isFlagOn(flag);
  if (listing) recio::open(kListingUnit, listingName.view());
  if (nameForm) readSpecialCharacters(kDictionaryUnit);
  readDictionary(kDictionaryUnit, table, quote, marker, listing, kListingUnit, variant.listingForm);
  if (listing) recio::close(kListingUnit);
  recio::close(kDictionaryUnit);
}

}  // namespace

void loadValueSynonyms(DictionaryProgram program, char quote, const EndMarker& marker) {
  if (!dictionaryVariant(program).hasValueSynonyms) {
    static FileName dropped;
    recio::read(kControlUnit, {dropped});
    return;
  }
  loadDictionary(program, false, valueSynonymTable(), quote, marker);
}

void loadNameSynonyms(DictionaryProgram program, char quote, const EndMarker& marker) {
  loadDictionary(program, true, nameSynonymTable(), quote, marker);
}

RecordConventions readFirstControlFile(DictionaryProgram program) {
  RecordConventions c;
  c.quote = readQuoteCharacter();
  FileName markerFile;
  openFirstControlFile();
  readMarkerFileName(markerFile);
  readEndMarker(markerFile, c.marker);
  loadValueSynonyms(program, c.quote, c.marker);
  loadNameSynonyms(program, c.quote, c.marker);
  recio::close(kControlUnit);
  return c;
}

}  // namespace attrlist
