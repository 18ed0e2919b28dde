/*
 * Provides console redirection, report lines, number scanners, a bounded line reader, two real
 * formats, checked opening of input files and attribute lookups. Console() and SetConsole() share
 * g_console, so every line written through WriteReportLine goes to whichever stream was set last.
 * ScanDouble underlies ReadNumber and GetTagDouble, ScanInt underlies GetTagInt, and FindAttrValue
 * underlies GetAttrValue and both GetTag functions. A failed tag read is reported once, by the
 * layer that failed: either the lookup or the number read. OpenInputFile and OpenReadOnceFile
 * share one check-then-open path and differ only in whether a named pipe is accepted.
 */
#include "common.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "program_lookup.h"

namespace ctlp {

const char kNotRegularFile[] = "File is not a regular file: ";

namespace {
// Null means no replacement, and Console() then falls back to standard output.
std::ostream* g_console = nullptr;

// The cast keeps a byte above 127 from reaching isspace as a negative value, since isspace needs
// an unsigned char value or EOF.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when [begin, end) is a plain decimal mantissa: sign, digits and a point, nothing else, so
// that a sign and digits right behind it can only be a letterless exponent.
bool IsPlainMantissa(const std::string& text, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    char c = text[i];
    // An 'e', a letter or a blank refuses the extension, so in "1.0e+5-3" the exponent stays as
    // written and the trailing "-3" is left unread.
    if (!(IsDigit(c) || c == '.' || c == '+' || c == '-')) return false;
  }
  return true;
}
}  // namespace

std::ostream& Console() { return g_console ? *g_console : std::cout; }

std::ostream* SetConsole(std::ostream* stream) {
  // Returns &std::cout rather than nullptr when nothing was set, so the returned pointer can be
  // handed straight back to restore the earlier state.
  std::ostream* previous = g_console ? g_console : &std::cout;
  g_console = stream;
  return previous;
}

std::string ShownText(const std::string& text) {
  // Without a NUL byte the text is returned unchanged.
  if (text.find('\0') == std::string::npos) return text;
  std::string shown;
  for (char c : text) {
    if (c == '\0')
      shown += "\\0";
    else
      shown += c;
  }
  return shown;
}

void WriteReportLine(const std::string& text) {
  Console() << ShownText(text);
  // Flushed for each line, so a report reaches the stream before the call returns.
  Console().flush();
}

bool ScanDouble(const std::string& text, std::size_t pos, double& value, std::size_t* end) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  // Only blanks or nothing means there is no number, and value and end stay untouched.
  if (pos >= text.size()) return false;
  const char* start = text.c_str() + pos;
  char* stop = nullptr;
  double parsed = std::strtod(start, &stop);
  if (stop == start) return false;
  std::size_t after = pos + static_cast<std::size_t>(stop - start);
  // For "0.1-119", strtod stops at '-' with after = 3; a digit follows the sign and "0.1" is a
  // plain mantissa, so "0.1e-119" is parsed, giving 1e-120, and after becomes 7. "1-" is not
  // extended because no digit follows its sign.
  if (after + 1 < text.size() && (text[after] == '+' || text[after] == '-') &&
      IsDigit(text[after + 1]) && IsPlainMantissa(text, pos, after)) {
    std::size_t exp_end = after + 1;
    while (exp_end < text.size() && IsDigit(text[exp_end])) ++exp_end;
    std::string joined = text.substr(pos, after - pos) + "e" + text.substr(after, exp_end - after);
    parsed = std::strtod(joined.c_str(), nullptr);
    after = exp_end;
  }
  value = parsed;
  if (end) *end = after;
  return true;
}

bool ScanInt(const std::string& text, std::size_t pos, int& value) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  std::size_t digits = pos;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  std::size_t end = digits;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end == digits) return false;
  // Nothing but blanks may follow: "1e3" or "12.5" is no integer, never its first digits.
  for (std::size_t rest = end; rest < text.size(); ++rest)
    if (!IsBlank(text[rest])) return false;
  // Cleared first because strtoll signals overflow only through errno. On failure it is cleared
  // again, so a later CTLP_REPORT does not show ERANGE as its last system error.
  errno = 0;
  long long parsed = std::strtoll(text.c_str() + pos, nullptr, 10);
  // A value such as 99999999999 fits a long long but not an int and fails the range test, while
  // longer digit strings overflow strtoll itself.
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
    errno = 0;
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

bool ReadNumber(std::istream& in, double& value) {
  in >> std::ws;
  std::string token;
  for (int c = in.peek(); c != EOF && !IsBlank(static_cast<char>(c)); c = in.peek()) {
    // A token of exactly kMaxNumberToken characters still passes. One more non-blank character
    // fails here, with the rest of the token left in the stream.
    if (token.size() == kMaxNumberToken) {
      in.setstate(std::ios::failbit);
      return false;
    }
    token.push_back(static_cast<char>(in.get()));
  }
  double parsed = 0.0;
  // Only the token's leading number counts: "12abc" yields 12, and the rest of the token is
  // consumed and dropped.
  if (token.empty() || !ScanDouble(token, 0, parsed)) {
    in.setstate(std::ios::failbit);
    return false;
  }
  value = parsed;
  return true;
}

bool ReadRawLine(std::istream& in, std::string& line, std::size_t max_kept) {
  line.clear();
  // With noskipws true, the sentry checks the stream state without skipping white space, so
  // leading blanks stay part of the line. Characters are then taken straight from the buffer.
  std::istream::sentry ready(in, true);
  if (!ready) return false;
  std::streambuf* buffer = in.rdbuf();
  bool any = false, cut = false;
  for (;;) {
    int c = buffer->sbumpc();
    if (c == EOF) {
      // Only an end reached before any character also sets failbit, so a last line without a line
      // end still counts as read.
      in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      break;
    }
    any = true;
    if (c == '\n') break;
    // With max_kept = 3 and "abcde\n", "abcd" is stored and 'e' ends the read as a cut, while the
    // '\n' and what follows stay in the stream.
    if (line.size() > max_kept) {
      cut = true;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  if (!any) return false;
  // A cut line keeps a final '\r'. With limit 3, "abc\rX" stores "abc\r" and is cut at 'X';
  // dropping the '\r' would leave "abc", hiding that the limit was passed.
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

std::string FormatLe(double value) {
  char buffer[64];
  // "%.15e" gives two exponent digits where two suffice, for example 123.456 gives
  // "1.234560000000000e+02".
  std::snprintf(buffer, sizeof buffer, "%.15e", value);
  std::string text = buffer;
  std::size_t e = text.find('e');
  if (e == std::string::npos || e + 2 >= text.size()) return text;  // inf, nan
  // These are the digits after 'e' and its sign: "02" is padded to "002", while an exponent such
  // as 300 already has three digits and stays as it is.
  std::string digits = text.substr(e + 2);
  while (digits.size() < 3) digits.insert(0, "0");
  return text.substr(0, e + 2) + digits;
}

std::string FormatReal(double value, int digits) {
  std::ostringstream out;
  // In the default float form, precision counts significant digits, so 1.0 / 3.0 with 6 gives
  // "0.333333" and 2.0 with 14 gives "2".
  out.precision(digits);
  out << value;
  return out.str();
}

bool IsWholeFileName(const std::string& file_name, const char* open_failure,
                     const std::string& reported_name) {
  if (!tools::holdsNul(file_name)) return true;
  // Set so that the report below shows EINVAL as its last system error.
  errno = EINVAL;
  CTLP_REPORT(open_failure, reported_name);
  return false;
}

namespace {

bool OpenKnownKind(const std::string& file_name, std::ifstream& in, const char* open_failure,
                   const std::string& reported_name, const char* not_regular, bool pipe_allowed) {
  if (!IsWholeFileName(file_name, open_failure, reported_name)) return false;
  // The kind is checked before opening, so a refused file is never opened; this report names
  // file_name, not reported_name.
  if (tools::isNonRegularFile(file_name) && !(pipe_allowed && tools::isPipe(file_name))) {
    CTLP_REPORT(not_regular, file_name);
    return false;
  }
  // Binary mode lets bytes, carriage returns included, reach the readers unchanged.
  in.open(file_name, std::ios::binary);
  if (in.is_open()) return true;
  CTLP_REPORT(open_failure, reported_name);
  return false;
}

}  // namespace

bool OpenInputFile(const std::string& file_name, std::ifstream& in, const char* open_failure,
                   const std::string& reported_name, const char* not_regular) {
  return OpenKnownKind(file_name, in, open_failure, reported_name, not_regular, false);
}

bool OpenReadOnceFile(const std::string& file_name, std::ifstream& in, const char* open_failure,
                      const std::string& reported_name) {
  return OpenKnownKind(file_name, in, open_failure, reported_name, kNotRegularFile, true);
}

bool FindAttrValue(const std::string& name, const std::string& line, std::string& value) {
  // Takes the first occurrence even inside another word: "EI" in "<NAME(WEI),K(3),EI(0.1)>"
  // matches inside "WEI" and yields "3".
  std::size_t at = line.find(name);
  if (at == std::string::npos) return false;
  std::size_t open = line.find('(', at + name.size());
  if (open == std::string::npos) return false;
  std::size_t close = line.find(')', open + 1);
  // Written only on success. A missing ')' gives the rest of the line, with blanks kept.
  value = close == std::string::npos ? line.substr(open + 1)
                                     : line.substr(open + 1, close - open - 1);
  return true;
}

bool GetAttrValue(const std::string& name, const std::string& line, std::string& value) {
  if (FindAttrValue(name, line, value)) return true;
  // The name is searched again only to choose which of the two reports fits.
  if (line.find(name) == std::string::npos)
    CTLP_REPORT("Parser: can't find attribute in the varible string", name, line);
  else
    CTLP_REPORT("Parser: can't find '(' symbol in the varible string", name, line);
  return false;
}

bool GetTagDouble(const std::string& name, const std::string& line, double& value) {
  std::string text;
  if (!GetAttrValue(name, line, text)) return false;
  // Only the value's leading number is read, so "0.01abc" gives 0.01.
  if (!ScanDouble(text, 0, value)) {
    CTLP_REPORT("Parser: Can't assign tag's value from the string!", name, line);
    return false;
  }
  return true;
}

bool GetTagInt(const std::string& name, const std::string& line, int& value) {
  std::string text;
  if (!GetAttrValue(name, line, text)) return false;
  // ScanInt refuses instead of truncating, so "3.9" fails and value keeps its old content.
  if (!ScanInt(text, 0, value)) {
    CTLP_REPORT("Parser: Can't assign tag's value from the string!", name, line);
    return false;
  }
  return true;
}

}  // namespace ctlp
