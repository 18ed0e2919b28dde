// The significant digits of a double rounded to a given count, as the number fields of the
// record-I/O layer write them: the general conversion, which serves every value and count, and a
// conversion in integer arithmetic that gives the same digits several times faster for the
// values model files hold most (normal values from about 1e-17 to below 1e15 at 15 digits) and is used first
// where it applies.
#ifndef RECIO_FORMAT_DIGITS_H_
#define RECIO_FORMAT_DIGITS_H_

#include <cstdint>
#include <string>

namespace recio {

/// The significant digits of |x| (finite, not zero) correctly rounded to `count` digits (ties to
/// even), and the decimal exponent of the first. A value whose rounding would pass the largest
/// double keeps its digits cut instead: the largest number of that many digits that is a double.
void significantDigits(double x, int count, std::string* digits, int* exponent);

/// The same digits as one integer of `count` digits and the same exponent, for 1 <= count <= 17
/// and a normal |x| from 10^(count-32) up to below 10^count (and some a little smaller). False,
/// with nothing set, for any other count or value (zero, subnormal, not finite, too small or too
/// large).
bool significantDigitsExact(double x, int count, uint64_t* digits, int* exponent);

}  // namespace recio

#endif  // RECIO_FORMAT_DIGITS_H_
