// Conversions between numbers and the text forms of the record-I/O layer: the 24-column real and
// 12-column integer of free-format writes, the Iw, Fw.d and Ew.d fields of formatted records, and
// the number syntax both kinds of read accept.
#ifndef RECIO_FORMAT_NUMBER_H_
#define RECIO_FORMAT_NUMBER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace recio {

/// Appends the 24-column free-format form of `x`: 15 significant digits, fixed form right-justified
/// in 19 columns plus 5 blanks, or "d.dddddddddddddddE+ddd" when zero or below 0.1 or from 1e15 on.
void appendFreeReal(std::string& out, double x);
/// Appends `v` right-justified in 12 columns.
void appendFreeInt(std::string& out, int64_t v);

/// Appends `v` right-justified in `w` columns; false (and w asterisks) when it does not fit.
bool appendIw(std::string& out, int64_t v, int w);
/// Appends `x` rounded to `d` decimals in `w` columns; false (and w asterisks) when it does not fit.
bool appendFw(std::string& out, double x, int w, int d);
/// Appends `x` as "0." + `d` significant digits + exponent in `w` columns ("E+dd", or "+ddd"
/// without the letter beyond two digits); false (and w asterisks) when it does not fit.
bool appendEw(std::string& out, double x, int w, int d);
/// Writes what `appendEw` appends into field[0 .. w-1], for a field of at least one column.
bool writeEw(char* field, double x, int w, int d);

/// Outcome of reading a number.
enum class NumberStatus { kOk, kMalformed, kOutOfRange };

/// Reads `text` whole as a number: sign, digits with an optional point, and an optional exponent
/// (E, D or Q in either case and a signed integer, or a sign and digits without a letter). When no
/// point is written, the last `impliedDecimals` digits are the fraction. Sets `isInteger` when the
/// text holds neither point nor exponent.
NumberStatus parseNumber(std::string_view text, int impliedDecimals, double* value, bool* isInteger);
/// Reads `text` whole as an optionally signed integer into `value` (exact, no rounding).
NumberStatus parseInteger(std::string_view text, int64_t* value);

}  // namespace recio

#endif  // RECIO_FORMAT_NUMBER_H_
