// The constants file: one value line per model constant ("(E22.15,1X,A)": the value, then the
// constant's normalised record between quote characters), closed by the terminator line that
// holds the end marker. `cofill` reads it up to the end-marker record, `mezur` by count; both
// (and `blasm`) write it through `writeConstantsFile`, which never leaves a partly written file:
// the new contents are written to a new file in the same directory, flushed and renamed over the
// old one only when complete.
#ifndef ATTRLIST_CONSTANTS_FILE_H_
#define ATTRLIST_CONSTANTS_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "record_files.h"
#include "record_store.h"

namespace attrlist {

/// Reads value lines from the constants file `name` on `unit` until the first end-marker
/// record, appending each record to `store` and its value to `values`; the unit is closed. The
/// file is read to be replaced: one that is not a regular file ends the run with diagnostic 43.
/// Returns the number of constants before the end-marker record (which is stored too).
int32_t readConstantsToEndMarker(int unit, const FileName& name, const EndMarker& marker, RecordStore& store,
                                 std::vector<double>& values);

/// What follows the value lines read by count.
enum class ConstantsTail {
  kEnd,             ///< nothing but blank lines, or next a record holding the end marker
  kMoreConstants,   ///< next a value line whose record does not hold the end marker
  kTooFew,          ///< a record holding the end marker came before `count` constants
  kOtherEndMarker,  ///< next the terminator record "<I(...)>", holding another end marker
};

/// Reads `count` value lines from the constants file `name` on `unit`, appending each record to
/// `store` and its value to `values`. Without `tail` no end-marker test is made. With `tail`, a
/// record holding the end marker ends the reading early (kTooFew; that record is not stored),
/// and otherwise the record after them (if the file has one) is read too and `tail` tells what
/// it is. The unit is closed. As above, a file that is not a regular file is refused (43).
void readConstantsByCount(int unit, const FileName& name, int32_t count, RecordStore& store,
                          std::vector<double>& values, const EndMarker& marker, ConstantsTail* tail = nullptr);

/// The complete text of a constants file: constants 1 to `count` of `store` with their values,
/// then the terminator line. Every normalised text is built here, so a record too long for its
/// field ends the run before anything is written. Lines end with CR LF.
std::string constantsFileText(const RecordStore& store, const std::vector<double>& values, int32_t count,
                              char quote, const EndMarker& marker, AttributeOrder order = AttributeOrder::kStored);

/// Replaces the file `name` by `contents` safely: a new file created exclusively in the same
/// directory, written, flushed and renamed over the old one (which keeps its permission bits, and
/// its owner and group where the process may set them; a symbolic link is followed and its
/// target replaced). On any failure the old file is unchanged,
/// the new one removed, and the run ends with the write diagnostic (38) naming `unit` and `name`.
void replaceFile(int unit, const FileName& name, const std::string& contents);

/// Writes the constants file `name` (unit `unit` in diagnostics) as `constantsFileText` would
/// hold it, through a replacement like `replaceFile`'s, in pieces: a record too long for its
/// field ends the run with the new file removed and the old one untouched.
void writeConstantsFile(int unit, const FileName& name, const RecordStore& store, const std::vector<double>& values,
                        int32_t count, char quote, const EndMarker& marker,
                        AttributeOrder order = AttributeOrder::kStored);

}  // namespace attrlist

#endif  // ATTRLIST_CONSTANTS_FILE_H_
