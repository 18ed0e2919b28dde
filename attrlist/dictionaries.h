// Dictionary loading: the value-synonym table from the file named by record 2 of the first
// control file, and the special-character list and the name-synonym table from the file named
// by record 3. Each program loads in the order value synonyms, special characters, name
// synonyms, right after reading the quote character and the end marker and before parsing any
// record of its own; `mezur` has no value-synonym table and reads record 2 only to pass it.
#ifndef ATTRLIST_DICTIONARIES_H_
#define ATTRLIST_DICTIONARIES_H_

#include <cstddef>

#include "record_files.h"
#include "run_tables.h"

namespace attrlist {

/// The programs that load dictionaries; each has its own variant of the loading.
enum class DictionaryProgram { kBlasm, kCofill, kMezur };

/// What differs between the programs' loading.
struct DictionaryVariant {
  bool hasValueSynonyms;    ///< loads record 2 (else reads it as one dropped item)
  size_t flagLength;        ///< length the flag word of records 2 and 3 is held in (its echo)
  ListingForm listingForm;  ///< form of the dictionary listing lines
};
/// The variant of `program`.
const DictionaryVariant& dictionaryVariant(DictionaryProgram program);

/// Value-synonym form: reads record 2 of the first control file (already open on unit 2),
/// echoes its names, and fills the value-synonym table from the file it names (unit 10), with
/// the listing on unit 3 when the flag word is on. `mezur`'s variant reads one item and drops it.
void loadValueSynonyms(DictionaryProgram program, char quote, const EndMarker& marker);
/// Name-synonym form: reads record 3, echoes its names, reads the special-character list from
/// the head of the file it names and then fills the name-synonym table.
void loadNameSynonyms(DictionaryProgram program, char quote, const EndMarker& marker);

/// The quote character and the end marker, which every later record read or written needs.
struct RecordConventions {
  char quote = '\'';
  EndMarker marker;
};
/// The whole first control file of a program that takes only the end marker from the marker
/// file (`cofill`, `mezur`): the quote character, record 1 and the end marker, both dictionaries,
/// then unit 2 closed.
RecordConventions readFirstControlFile(DictionaryProgram program);

/// Reads the special-character list from `unit`: a count (at most 1000; the rest of its line is
/// ignored) and, by one more free-format read, that many one-character items.
void readSpecialCharacters(int unit);
/// Reads one dictionary from `unit` into `table` up to its end-marker record, listing each
/// record on `listingUnit` when `listing` is on; sets the table's count at the end.
void readDictionary(int unit, SynonymTable& table, char quote, const EndMarker& marker, bool listing,
                    int listingUnit, ListingForm form);

}  // namespace attrlist

#endif  // ATTRLIST_DICTIONARIES_H_
