// Shared pieces of ctlp: the console, the error report line, the time value class, the attribute
// lookups of declaration lines, the number reader and the number form of the control-value files.
#ifndef CTLP_COMMON_H_
#define CTLP_COMMON_H_

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <sstream>
#include <string>

namespace ctlp {

/// The stream every console line of ctlp goes to (standard output unless a test replaces it).
std::ostream& Console();

/// Replaces the console stream; nullptr restores standard output. Returns the previous stream.
std::ostream* SetConsole(std::ostream* stream);

/// The text as a console line shows it: a NUL byte written as the two characters "\0", so that
/// a name or line holding one stays readable text, as the record layer shows it.
std::string ShownText(const std::string& text);

/// Writes the text of one report line (a NUL byte shown as "\0") and flushes the console.
void WriteReportLine(const std::string& text);

namespace detail {
inline void AppendReportArgs(std::ostream&, int) {}
template <typename T, typename... Rest>
void AppendReportArgs(std::ostream& out, int number, const T& arg, const Rest&... rest) {
  out << " p" << number << " = " << arg;
  AppendReportArgs(out, number + 1, rest...);
}
}  // namespace detail

/// Writes one error report line: "Error <msg> [p1 = a1 [p2 = a2]] GetLastError = <err> in file:
/// <file> at line: <line>". Numeric arguments use the console's current precision.
template <typename... Args>
void ReportError(int last_error, const char* file, int line, const std::string& message,
                 const Args&... args) {
  static_assert(sizeof...(Args) <= 2, "a report has at most two arguments");
  std::ostringstream text;
  text.precision(Console().precision());
  text << "Error " << message;
  detail::AppendReportArgs(text, 1, args...);
  text << " GetLastError = " << static_cast<unsigned>(last_error) << " in file: " << file
       << " at line: " << line << "\n";
  WriteReportLine(text.str());
}

}  // namespace ctlp

// Reports a failure where it happens: the last system error is taken at the report site.
#define CTLP_REPORT(...) ::ctlp::ReportError(errno, __FILE__, __LINE__, __VA_ARGS__)

namespace ctlp {

/// One 8-byte real as a map key: ordered by plain less-than, found only when exactly equal.
class CReal {
 public:
  CReal(double value = 0.0) : value_(value) {}  // NOLINT: a CReal stands wherever a real does
  /// The real held.
  operator double() const { return value_; }
  bool operator<(const CReal& other) const { return value_ < other.value_; }

 private:
  double value_;
};

/// Reads a real as "%lf" does, starting at `pos` of `text` (leading white space skipped); also
/// takes an exponent written as a sign and digits right after the digits, without a letter, as
/// the constants-file writer produces it for three-digit exponents ("0.1-119"). On success stores
/// the value and, when `end` is given, the position after the number.
bool ScanDouble(const std::string& text, std::size_t pos, double& value, std::size_t* end = nullptr);

/// Reads a whole integer: a sign and digits, with blanks around them and nothing else ("12.5",
/// "1e3" and "7x" are refused, never cut at their first character that is not a digit). A
/// number outside the 4-byte range is refused.
bool ScanInt(const std::string& text, std::size_t pos, int& value);

/// The longest token ReadNumber reads as a number: anything longer is no number.
constexpr std::size_t kMaxNumberToken = 4096;

/// Reads one number from a stream in the same form as ScanDouble; on failure the stream's fail
/// state is set and `value` is left as it was. A token longer than kMaxNumberToken fails before
/// its end is read, so memory stays bounded whatever the file holds.
bool ReadNumber(std::istream& in, double& value);

/// Reads one line up to its line end (consumed, not stored; one carriage return before it is
/// dropped). A last line without a line end is delivered; false only at the end of the file.
/// A line longer than `max_kept` is cut after max_kept + 1 characters and the rest left unread:
/// the caller sees a line longer than its limit without the whole line ever being held.
bool ReadRawLine(std::istream& in, std::string& line,
                 std::size_t max_kept = std::string::npos - 1);

/// Formats a real as "%.15le" with a three-digit exponent: 1.5 -> "1.500000000000000e+000".
std::string FormatLe(double value);

/// Formats a real as the console does in its default form with the given significant digits.
std::string FormatReal(double value, int digits);

/// Finds the value of an attribute in a declaration line: the text between the first "(" after
/// the first occurrence of `name` and the next ")" (or the rest of the line).
bool GetAttrValue(const std::string& name, const std::string& line, std::string& value);

/// GetAttrValue without its report: false when the name or its "(" is missing.
bool FindAttrValue(const std::string& name, const std::string& line, std::string& value);

/// GetAttrValue, then the value read as a real.
bool GetTagDouble(const std::string& name, const std::string& line, double& value);

/// The report of an input file that is no regular file.
extern const char kNotRegularFile[];

/// True when `file_name` reaches the system whole. A name that holds a NUL byte would reach it cut
/// at that byte, as the name of another file: it is reported as a file that cannot be opened,
/// with `open_failure` and `reported_name`, and false.
bool IsWholeFileName(const std::string& file_name, const char* open_failure,
                     const std::string& reported_name);

/// Opens `file_name` for reading, when it is a regular file: a directory, device or pipe is
/// refused with `not_regular` and the file's name (ctlp reads most of its files more than once,
/// which a pipe cannot give, and a device's read might never end). A file that cannot be opened
/// or whose name is not whole (see IsWholeFileName) gets the report `open_failure` with
/// `reported_name`.
bool OpenInputFile(const std::string& file_name, std::ifstream& in, const char* open_failure,
                   const std::string& reported_name, const char* not_regular = kNotRegularFile);

/// OpenInputFile for a file ctlp reads once: a named pipe is read too, as the stream it is (its
/// open waits for a writer), as far as the caller needs and no further; a directory or a device
/// is refused as there.
bool OpenReadOnceFile(const std::string& file_name, std::ifstream& in, const char* open_failure,
                      const std::string& reported_name);

/// GetAttrValue, then the value read as a whole integer (see ScanInt; "12.5" is refused).
bool GetTagInt(const std::string& name, const std::string& line, int& value);

}  // namespace ctlp

#endif  // CTLP_COMMON_H_
