// The record-file conventions shared by `blasm`, `cofill` and `mezur`: the quote character of
// "APOSTROF.TXT", records 1 to 3 of the first control file "FILE_N1_.MOD", the marker file and
// its end marker, the flag words, the line forms the programs write (value line, quoted line,
// listing line, the constants terminator line), and the common reader of a list of records that
// ends at the first record holding the end marker.
#ifndef ATTRLIST_RECORD_FILES_H_
#define ATTRLIST_RECORD_FILES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "attr_list.h"
#include "fixed_text.h"

namespace attrlist {

/// A file name (or any item) taken from a control file: 479 characters, blank padded.
using FileName = Text<479>;
/// The end marker: four characters, blanks included.
using EndMarker = Text<4>;
/// The mode word of record 1 (read by `blasm` only).
using ModeWord = Text<12>;

/// Unit of "APOSTROF.TXT" and of the control files.
constexpr int kControlUnit = 2;
/// Unit of the marker file and of the dictionaries.
constexpr int kDictionaryUnit = 10;
/// Unit of the listing files.
constexpr int kListingUnit = 3;

constexpr const char* kQuoteFileName = "APOSTROF.TXT";
constexpr const char* kFirstControlFileName = "FILE_N1_.MOD";

/// Tag of the dictionary listing lines (six blanks and "{ua}").
constexpr std::string_view kDictionaryTag = "      {ua}";

/// True when the flag word is on: its first four characters are "<da>".
bool isFlagOn(std::string_view flag);
/// True when the first four characters of `flag` are `word` (a four-character word).
bool flagWordIs(std::string_view flag, std::string_view word);

/// Reads the quote character: column 2 of the first line of "APOSTROF.TXT" (a blank when the
/// line is shorter), read on unit 2 with the layout "(1X,A)"; unit 2 is closed again.
char readQuoteCharacter();

/// Opens "FILE_N1_.MOD" on unit 2.
void openFirstControlFile();
/// Record 1 as `cofill` and `mezur` read it: only the marker-file name, echoed on the console.
void readMarkerFileName(FileName& markerFile);
/// Record 1 as `blasm` reads it: the marker-file name and the mode word, echoed in one write.
void readMarkerFileNameAndMode(FileName& markerFile, ModeWord& mode);

/// The values of the marker file (all of them read by `blasm`; `cofill` and `mezur` read only
/// the end marker).
struct MarkerFileValues {
  EndMarker endMarker;
  Text<4> secondCode;
  double modelTime = 0.0;
  double unitsFactor = 0.0;
  double printInterval = 0.0;
};
/// Opens the marker file on unit 10, reads the end marker (first four characters of its first
/// item) and closes the unit.
void readEndMarker(const FileName& markerFile, EndMarker& marker);
/// Opens the marker file on unit 10 and reads the end marker, the second code and the three
/// labelled reals (model time, units factor, print interval); closes the unit.
void readMarkerFile(const FileName& markerFile, MarkerFileValues& values);

/// True when the packed text `packed` (S(1:LS)) holds the four characters of the end marker at
/// some position from 1 to LS-3: the record that ends a list.
bool holdsEndMarker(std::string_view packed, const EndMarker& marker);

/// Which order a record's attributes are written in: as parsed (`cofill`, `mezur`, and the
/// dictionary listings of every program), or the order of the name-synonym table (`blasm`).
enum class AttributeOrder { kStored, kNameTable };
/// The normalised text of a packed record: unpacked, in `blasm`'s case ordered, and joined
/// again ("<A(x),B(y)>"). A text over 480 characters is the capacity failure.
std::string normalizedText(const PackedList& record, AttributeOrder order = AttributeOrder::kStored);
/// Room for writing a normalised text: its 480 characters and 16 more that the writing may touch.
constexpr size_t kNormalizedTextRoom = static_cast<size_t>(kTextLength) + 16;
/// Writes the normalised text in stored order of the packed record whose text is `packed` and
/// whose `na` attributes have the full and name lengths `lfull` and `lname` to `to` (room for
/// kNormalizedTextRoom characters) and returns its end: the text `normalizedText` gives, with no
/// string of its own. A text over 480 characters, or lengths that do not fit the text, are the
/// capacity failure, before anything is written.
char* writeNormalizedText(char* to, std::string_view packed, int32_t na, const int32_t* lfull,
                          const int32_t* lname);

/// Writes a quoted line with the layout "(1X,A)": one blank, the quote character, `text`, the
/// quote character, then `tag` (with its leading blanks).
void writeQuotedLine(int unit, char quote, std::string_view text, std::string_view tag = {});
/// Writes a value line with the layout "(E22.15,1X,A)": `value`, one blank, the quote
/// character, `text`, the quote character, then `tag`.
void writeValueLine(int unit, double value, char quote, std::string_view text, std::string_view tag = {});
/// Writes the terminator line of the constants file with one free-format write:
/// "  0.0   " + quote + "<I(" + marker + ")>" + quote + " CONSTANTS".
void writeConstantsTerminator(int unit, char quote, const EndMarker& marker);

/// How a listing line of a list is written.
enum class ListingForm {
  kQuotedLine,  ///< "(1X,A)": blank, quoted text, tag
  kValueLine,   ///< "(E22.15,1X,A)": the record's value (0.0 for record lines), quoted text, tag
};

/// One list of records to read, up to and including its end-marker record.
struct RecordList {
  int unit = kDictionaryUnit;  ///< the unit the list is read from (already open)
  EndMarker endMarker;
  char quote = '\'';
  bool valueLines = false;  ///< value lines (a number, then the record) instead of record lines
  bool listing = false;     ///< write a listing line per record to `listingUnit`
  int listingUnit = kListingUnit;
  ListingForm listingForm = ListingForm::kQuotedLine;
  std::string_view tag;
  AttributeOrder listingOrder = AttributeOrder::kStored;
  /// Called for each parsed record before its listing line (stores append it here).
  std::function<void(const PackedList& record, double value)> store;
  /// Called for each parsed record after its listing line (work that uses the record).
  std::function<void(const PackedList& record, double value)> use;
};

/// Reads the list: per record one free-format read (a 480-character text, or a real and the
/// text), its first "<" found (ISCHBU), the record parsed from there (POLNIM), stored, listed
/// and used; the list ends after the first record that holds the end marker. Returns the number
/// of records before that one.
int32_t readRecordList(const RecordList& list);

}  // namespace attrlist

#endif  // ATTRLIST_RECORD_FILES_H_
