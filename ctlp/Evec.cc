#include "Evec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform.h"
#include "program_lookup.h"

namespace ctlp {

namespace {

// Two times are the same point of the result file when they differ by at most this.
constexpr double kTimeMatch = 1e-10;

double FiniteOrFailed(double value) { return std::isfinite(value) ? value : kFailedValue; }

template <typename Map>
void AppendKeys(const Map& map, std::vector<double>& times) {
  for (const auto& point : map) times.push_back(point.first);
}

// The numbers of a data file one by one, with the number of the line each stands on, so that a
// read that stops before the end of the file can say where.
class DataNumbers {
 public:
  explicit DataNumbers(std::istream& in) : in_(in) {}

  /// The next number; false at the end of the file and at a word that is no finite number (a
  /// text, a number past the largest double, a token longer than any number).
  bool Next(double& value) {
    std::streambuf* buffer = in_.rdbuf();
    for (int c = buffer->sgetc(); c != EOF && std::isspace(c); c = buffer->snextc())
      if (c == '\n') ++line_;
    if (buffer->sgetc() == EOF) return false;
    if (ReadNumber(in_, value) && std::isfinite(value)) return true;
    stopped_ = true;
    return false;
  }
  /// True when the read stopped at a word before the end of the file.
  bool stopped() const { return stopped_; }
  /// The line the last number read or the word it stopped at stands on, from 1.
  int line() const { return line_; }

 private:
  std::istream& in_;
  int line_ = 1;
  bool stopped_ = false;
};

// Reads the numbers of a measured-data file: pairs time, value; a later pair replaces the value
// of an earlier one with the same time. Every complete pair counts, also the last one of a file
// without a line end.
void ReadPairs(DataNumbers& in, TimeMap& measured) {
  double time = 0.0, value = 0.0;
  while (in.Next(time) && in.Next(value)) measured[time] = value;
}

// Reads a restriction-data file: triples time, lower, upper when `with_limits`, single times
// otherwise; a later record with a time already present is ignored.
void ReadLimits(DataNumbers& in, bool with_limits,
                std::map<CReal, std::pair<CReal, CReal>>& limits) {
  double time = 0.0, lower = 0.0, upper = 0.0;
  while (in.Next(time)) {
    if (with_limits && !(in.Next(lower) && in.Next(upper))) break;
    limits.emplace(time, std::make_pair(CReal(with_limits ? lower : 0.0),
                                        CReal(with_limits ? upper : 0.0)));
  }
}

void ReadTimes(DataNumbers& in, std::vector<double>& times) {
  double time = 0.0;
  while (in.Next(time)) times.push_back(time);
}

// Reads the data file named by a declaration with `read`; reports a file that cannot be opened
// or is no regular file (a directory reads as no data, a device as endless data), or `failure`
// when the read throws. A read that stops at a word before the end of the file keeps the records
// before it, as if the file ended there, and says where it stopped (a file may end in a comment).
template <typename Read>
bool ReadDataFile(const std::string& file_name, const char* failure, Read read) {
  try {
    std::ifstream in;
    if (!OpenInputFile(file_name, in, "Can't open file", file_name,
                       "Data file is not a regular file: "))
      return false;
    DataNumbers numbers(in);
    read(numbers);
    if (numbers.stopped())
      CTLP_REPORT("Parser: Data file read stopped before its end: ", file_name, numbers.line());
    return true;
  } catch (...) {
    CTLP_REPORT(failure, file_name);
    return false;
  }
}

// How much of a too long result line its report shows.
constexpr std::size_t kMaxLineShown = 1023;

// Reads one line of the result file, at most kMaxResultLine characters of it: false at the end
// of the file and for a longer line (then `line` holds more than kMaxResultLine characters and
// the stream fails, so that every scan after it ends).
bool ReadResultLine(std::istream& in, std::string& line) {
  if (!ReadRawLine(in, line, kMaxResultLine)) return false;
  if (line.size() <= kMaxResultLine) return true;
  in.setstate(std::ios::failbit);
  return false;
}

}  // namespace

bool ReadDeclarationLine(std::istream& in, const std::string& file_name, std::string& line,
                         bool& too_long) {
  too_long = false;
  if (!ReadRawLine(in, line, kMaxDeclarationLine)) return false;
  if (line.size() > kMaxDeclarationLine) {
    CTLP_REPORT("Parser: Input line too big in file ", file_name);
    too_long = true;
    return false;
  }
  return true;
}

bool ReadNthDouble(std::istream& in, int n, double& value) {
  try {
    for (int i = 0; i <= n; ++i)
      if (!ReadNumber(in, value)) return false;
    return true;
  } catch (...) {
    CTLP_REPORT("Parser Error: Can't assign double value");
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// CEvar

bool CEvar::WriteTimeRequests(std::ostream& out, int& counter) const {
  std::vector<double> times;
  AddTimes(times);
  for (double t : times) {
    ++counter;
    out << FormatLe(t) << "\t'<u(time_out)u(e" << counter << ")>'\r\n";
  }
  return true;
}

// Rows are scanned forward only: after a match the search for the next time goes on with the
// next row. A row's values are read from that row alone, so a short row is an error, never a
// number taken from the row below it.
bool CEvar::ReadResult(std::istream& in, std::streampos start, TimeMap& target) const {
  target.clear();
  in.clear();
  if (start == std::streampos(-1))
    in.setstate(std::ios::failbit);
  else
    in.seekg(start);
  std::string row;
  ReadResultLine(in, row);  // the fourth line
  std::vector<double> times;
  AddTimes(times);
  // A time list may repeat a time or stand in any order: its points are the distinct times.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  for (double t : times) {
    for (;;) {
      if (!ReadResultLine(in, row)) {
        if (row.size() > kMaxResultLine) {
          CTLP_REPORT("Parser: Intup line is too big", row.substr(0, kMaxLineShown));
          return false;
        }
        CTLP_REPORT("Parser: Can't find necessary time value", t);
        return false;
      }
      std::istringstream fields(row);
      double row_time = 0.0;
      if (!ReadNthDouble(fields, 0, row_time)) {
        if (fields.eof() && row.find_first_not_of(" \t\r") == std::string::npos) continue;
        in.setstate(std::ios::failbit);  // a row that does not begin with a number ends the scan
        continue;
      }
      if (std::fabs(row_time - t) > kTimeMatch) continue;
      double value = 0.0;
      if (!ReadNthDouble(fields, index, value)) {
        CTLP_REPORT("Parser Error: Can't assign double value");
        return false;
      }
      target[t] = value;
      break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// CEvarExp

bool CEvarExp::Init(const std::string& line, int line_index) {
  name = line;
  index = line_index;
  std::string file_name;
  if (!GetAttrValue("Expfilename", line, file_name)) return false;
  return ReadDataFile(file_name, "Exception while experiental varible read: ",
                      [&](DataNumbers& in) { ReadPairs(in, measured); });
}

bool CEvarExp::AddTimes(std::vector<double>& times) const {
  AppendKeys(measured, times);
  return true;
}

// A measured variable without a value at every measured time has no fit to show.
bool CEvarExp::CurrentRunComplete() const {
  if (currentRun.size() == measured.size()) return true;
  CTLP_REPORT("RunTime: number of dots in experimental varibles mismatch!", name);
  return false;
}

double CEvarExp::Value() const {
  if (!CurrentRunComplete()) return kFailedValue;
  double sum = 0.0;
  auto current = currentRun.begin();
  for (auto data = measured.begin(); data != measured.end(); ++data, ++current) {
    if (std::fabs(double(data->first) - double(current->first)) > kTimeMatch)
      CTLP_REPORT("RunTime: times in exp varibles mismatch!", name);
    double m = data->second;
    sum += std::fabs((m - double(current->second)) / m);
  }
  return FiniteOrFailed(sum);
}

// ---------------------------------------------------------------------------------------------
// CEvarOgr

bool CEvarOgr::Init(const std::string& line, int line_index) {
  name = line;
  index = line_index;
  std::string text;
  if (!GetAttrValue("OGRTYPE", line, text)) return false;
  if (text == "<0") {
    type = kBelowZero;
  } else if (text == "=0") {
    type = kEqualZero;
  } else if (text == "+-") {
    type = kBetween;
  } else {
    CTLP_REPORT("Invalid argument in 'TYPE' attribute");
    return false;
  }
  if (!GetTagDouble("SI", line, SI) || !GetTagDouble("EI", line, EI)) return false;
  std::string file_name;
  if (!GetAttrValue("Ogrfilename", line, file_name)) return false;
  return ReadDataFile(file_name, "Exception while ogr varible read: ",
                      [&](DataNumbers& in) { ReadLimits(in, type == kBetween, limits); });
}

bool CEvarOgr::AddTimes(std::vector<double>& times) const {
  AppendKeys(limits, times);
  return true;
}

// The points the latest run has are paired with the reference run and the limits at the same
// time; a point missing from either run adds nothing.
double CEvarOgr::Value() const {
  if (type != kBelowZero && type != kEqualZero && type != kBetween) {
    CTLP_REPORT("Runtime: Invalid value of 'type' varible", type);
    return 0.0;
  }
  double sum = 0.0;
  for (const auto& point : currentRun) {
    auto reference = initialRun.find(point.first);
    auto limit = limits.find(point.first);
    if (reference == initialRun.end() || limit == limits.end()) continue;
    double current = point.second, initial = reference->second;
    double lower = limit->second.first, upper = limit->second.second;
    if (type == kBelowZero) {
      double r = current / initial;
      if (r > EI) sum += r * r;
    } else if (type == kBetween) {
      if (lower - current > EI) sum += (lower - current) * (lower - current) / (initial * initial);
      if (current - upper > EI) sum += (current - upper) * (current - upper) / (initial * initial);
    } else {
      sum += std::fabs(current / initial);
    }
  }
  if (type == kEqualZero) {
    double q = sum / EI;
    return FiniteOrFailed(q >= 0.5 ? SI * (q - 0.5) * (q - 0.5) : 0.0);
  }
  return FiniteOrFailed(sum / (EI * EI) * SI);
}

// ---------------------------------------------------------------------------------------------
// CEvarFunc

bool CEvarFunc::Init(const std::string& line, int line_index) {
  name = line;
  index = line_index;
  std::string text;
  if (!GetAttrValue("FUNCTYPE", line, text)) return false;
  if (text == "ADD") {
    type = kAdd;
  } else if (text == "MULT") {
    type = kMult;
  } else {
    CTLP_REPORT("Invalid argument in 'TYPE' attribute in the varible name", line);
    return false;
  }
  std::string file_name;
  if (!GetAttrValue("Funcfilename", line, file_name)) return false;
  return ReadDataFile(file_name, "Exception while ogr varible read: ",
                      [&](DataNumbers& in) { ReadTimes(in, times); });
}

bool CEvarFunc::AddTimes(std::vector<double>& out) const {
  out.insert(out.end(), times.begin(), times.end());
  return true;
}

double CEvarFunc::Value() const {
  if (type != kAdd && type != kMult) {
    CTLP_REPORT("Runtime: Invalid value of 'type' varible", type);
    return 0.0;
  }
  if (type == kMult) return 0.0;
  double sum = 0.0;
  for (const auto& point : currentRun)
    if (double(point.second) > 0) sum += point.second;
  return FiniteOrFailed(sum);
}

// ---------------------------------------------------------------------------------------------
// CEvec

template <typename Visit>
bool CEvec::ForEach(Visit visit) {
  for (auto& v : restrictions)
    if (!visit(static_cast<CEvar&>(v))) return false;
  for (auto& v : measured)
    if (!visit(static_cast<CEvar&>(v))) return false;
  for (auto& v : functionals)
    if (!visit(static_cast<CEvar&>(v))) return false;
  return true;
}

template <typename Visit>
bool CEvec::ForEach(Visit visit) const {
  return const_cast<CEvec*>(this)->ForEach(
      [&](CEvar& v) { return visit(static_cast<const CEvar&>(v)); });
}

namespace {

template <typename Var>
bool AddDeclared(const std::string& console_text, const std::string& line, int line_index,
                 std::vector<Var>& sequence) {
  Console() << console_text << ShownText(line) << "\n";
  Var variable;
  if (!variable.Init(line, line_index)) {
    CTLP_REPORT("Experimental varible init with string error: ", line);
    return false;
  }
  sequence.push_back(std::move(variable));
  return true;
}

}  // namespace

bool CEvec::Init(const std::string& products_file) {
  std::ifstream in;
  if (!OpenInputFile(products_file, in, "Can't open file", products_file)) return false;
  try {
    std::string line;
    bool too_long = false;
    for (int line_index = 0; ReadDeclarationLine(in, products_file, line, too_long);
         ++line_index) {
      if (line.find("E|(exp)") != std::string::npos &&
          !AddDeclared("Experimental varible found: ", line, line_index, measured))
        return false;
      if (line.find("E|(ogr)") != std::string::npos &&
          !AddDeclared("Ogr-Experimental varible found: ", line, line_index, restrictions))
        return false;
      if (line.find("E|(func)") != std::string::npos &&
          !AddDeclared("Func-Experimental varible found: ", line, line_index, functionals))
        return false;
    }
    return !too_long;
  } catch (...) {
    CTLP_REPORT("Exception while experimental varibles read: ", products_file);
    return false;
  }
}

void CEvec::CollectTimes(std::vector<double>& times) const {
  ForEach([&](const CEvar& v) { return v.AddTimes(times); });
}

void CEvec::FormatTimeRequests(std::string& text) const {
  std::ostringstream out;
  int counter = 0;
  ForEach([&](const CEvar& v) { return v.WriteTimeRequests(out, counter); });
  text += out.str();
}

bool CEvec::WriteTimeRequests(const std::string& file_name) const {
  std::ofstream out(file_name, std::ios::binary | std::ios::app);
  if (!out) {
    CTLP_REPORT("Can't open file", file_name);
    return false;
  }
  try {
    std::string text;
    FormatTimeRequests(text);
    out << text;
    out.close();
    if (out) return true;
    CTLP_REPORT("Can't write file", file_name);
    return false;
  } catch (...) {
    CTLP_REPORT("Exception: ", file_name);
    return false;
  }
}

bool CEvec::ReadResults(const std::string& result_file) {
  return ReadInto(result_file, &CEvar::currentRun);
}

bool CEvec::ReadInitialResults(const std::string& result_file) {
  return ReadInto(result_file, &CEvar::initialRun);
}

namespace {

// True when a row (a line that begins with a number) follows the fourth line; blank lines are
// passed over, and a line of words ends the rows as it ends the variables' scan.
bool HasResultRow(std::istream& in, std::streampos start) {
  in.clear();
  if (start == std::streampos(-1)) return false;
  in.seekg(start);
  std::string row;
  ReadResultLine(in, row);  // the fourth line
  while (ReadResultLine(in, row)) {
    if (row.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream fields(row);
    double time = 0.0;
    return ReadNthDouble(fields, 0, time);
  }
  return false;
}

}  // namespace

bool CEvec::ReadInto(const std::string& result_file, TimeMap CEvar::*target) {
  // Nothing of an earlier run may stay in place when this file cannot be read in full.
  ForEach([&](CEvar& v) {
    (v.*target).clear();
    return true;
  });
  resultRows = false;
  // A directory, device or pipe in the result file's place is no result (a pipe would block the
  // open, a device never end).
  std::ifstream in;
  if (!tools::isNonRegularFile(result_file)) in.open(result_file, std::ios::binary);
  if (!in.is_open()) {
    CTLP_REPORT("Can't open file", result_file);
    return false;
  }
  try {
    std::string header;
    for (int i = 0; i < 3 && ReadResultLine(in, header);) ++i;
    if (header.size() > kMaxResultLine) {
      CTLP_REPORT("Parser: Intup line is too big", header.substr(0, kMaxLineShown));
      return false;
    }
    in.clear();  // a file of fewer lines leaves nothing to read after them
    std::streampos start = in.tellg();
    resultRows = HasResultRow(in, start);
    return ForEach([&](CEvar& v) { return v.ReadResult(in, start, v.*target); });
  } catch (...) {
    CTLP_REPORT("Exception while read: ", result_file);
    return false;
  }
}

}  // namespace ctlp
