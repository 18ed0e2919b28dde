// The parameter file: records of start value, lower and upper bound, optionally headed by a name.
#ifndef GAFIT_PARAMETER_FILE_H_
#define GAFIT_PARAMETER_FILE_H_

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "token_reader.h"

namespace gafit {

/// The parameters read from a parameter file, in file order.
struct ParameterRecords {
  std::vector<std::string> names;  ///< Empty unless the records are named.
  std::vector<double> initialValues;
  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;
  int badRecord = 0;  ///< 1-based number of the first record with a bad value; 0 when all are good.
  /// Which word of `badRecord` was longer than kLongestToken, so that the refusal can name the
  /// cause instead of a value that merely reads as no number.
  enum class Overlong { kNone, kName, kValue } overlong = Overlong::kNone;
};

/// The longest parameter file read. The file is read to its end, so a longer one (a stream that
/// never ends among them) is refused rather than read and held without end.
constexpr size_t kLongestParameterFile = size_t(16) << 20;

/// Reads white-space separated records ("name start lower upper" when `named`, else
/// "start lower upper") to the end of `in`. A trailing incomplete record is dropped; a complete
/// record whose number is not one finite decimal real stops the reading and sets `badRecord`, as
/// does a token longer than kLongestToken (which is never held whole; `overlong` then says whether
/// it stood where the name or where a number belongs).
ParameterRecords readParameterRecords(std::istream& in, bool named);

/// Why the records were refused at `badRecord`, as the refusal tells the user: a word too long to
/// be a name or a number is named as such, any other bad record as "bad value in record N".
std::string badRecordCause(const ParameterRecords& records);

}  // namespace gafit

#endif  // GAFIT_PARAMETER_FILE_H_
