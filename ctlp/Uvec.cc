#include "Uvec.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>

namespace ctlp {

namespace {

// Relative tolerance of a time read back from a control-value file: "%.15le" keeps 16
// significant digits, so a grid time such as 10/3 does not come back bit for bit.
constexpr double kOldTimeMatch = 1e-10;

// The tag of a point's time line and of a time request line.
const char kTimeOutTag[] = "u(time_out)";

std::string Between(const std::string& line, std::size_t open, std::size_t close) {
  if (open == std::string::npos) open = 0; else ++open;
  if (close == std::string::npos || close < open) close = line.size();
  return line.substr(open, close - open);
}

bool ReadAllLines(const std::string& file_name, std::vector<std::string>& lines) {
  std::ifstream in;
  if (!OpenInputFile(file_name, in, "Can't open file", file_name)) return false;
  std::string line;
  bool too_long = false;
  while (ReadDeclarationLine(in, file_name, line, too_long)) lines.push_back(line);
  return !too_long;
}

// The variable a line of a control-value file names: the text between its first ")" (the end of
// the point number) and its first ">".
std::string OldValueName(const std::string& line) {
  return Between(line, line.find(')'), line.find('>'));
}

// Whether a value line names the variable of record `name`: the line's name (OldValueName) is
// that record; or the record holds a ">" of its own, which ends OldValueName early, and the whole
// record follows the point number, closed by ">'" as Write closes it. So ctlp's own lines of such
// a variable are taken back, never passed over as those of a variable declared no more.
bool NamesVariable(const std::string& line, const std::string& line_name,
                   const std::string& name) {
  if (line_name == name) return true;
  std::size_t number_end = line.find(')');
  return name.find('>') != std::string::npos && number_end != std::string::npos &&
         line.compare(number_end + 1, name.size() + 2, name + ">'") == 0;
}

// The grid point nearest to `time` among those within the tolerance, or the end of `points`.
// Grid points may lie closer together than the tolerance (a grid of 1e-10 in all): the nearest
// one is the point the time was written for, not the first one within reach.
TimeMap::iterator NearestPoint(TimeMap& points, double time) {
  // A time that is no ordinary number lies on no grid: its tolerance would be unbounded.
  if (!std::isfinite(time)) return points.end();
  const double tolerance = kOldTimeMatch * std::fmax(1.0, std::fabs(time));
  auto nearest = points.end();
  for (auto point = points.lower_bound(time - tolerance);
       point != points.end() && double(point->first) <= time + tolerance; ++point) {
    if (nearest == points.end() ||
        std::fabs(double(point->first) - time) < std::fabs(double(nearest->first) - time))
      nearest = point;
  }
  return nearest;
}

const char kNewTaskMark[] = "i##(Start_new_Koshy_task)";

// The value line of a point: its first item is a number and it names a variable after its point
// number (the point's new-task line names none).
bool IsValueLine(const std::string& line) {
  double value = 0.0;
  return ScanDouble(line, 0, value) && !OldValueName(line).empty() &&
         line.find(kNewTaskMark) == std::string::npos;
}

// A file holds the form ctlp writes when one of its lines is a time request or a terminator
// line; a point is told by the caller, which pairs the lines of each point number.
bool HoldsRequestOrTerminator(const std::vector<std::string>& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return IsTimeRequestLine(line) || IsTerminatorLine(line);
  });
}

}  // namespace

const char kConstantsTerminator[] = " 0.0\t\t'<I(++++)>' CONSTANTS\r\n";
const char kDynamicTerminator[] = " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS\r\n";

bool IsTerminatorLine(const std::string& line) {
  for (const char* terminator : {kConstantsTerminator, kDynamicTerminator}) {
    std::string text = terminator;
    text.resize(text.size() - 2);  // the line end the reader drops
    if (line == text) return true;
  }
  return false;
}

bool IsTimeRequestLine(const std::string& line) {
  const std::string time_out = kTimeOutTag;
  std::size_t at = line.find(time_out);
  double time = 0.0;
  std::string request;
  if (at == std::string::npos || !ScanDouble(line, 0, time) ||
      !FindAttrValue("u", line.substr(at + time_out.size()), request))
    return false;
  return request.size() > 1 && request[0] == 'e' &&
         std::all_of(request.begin() + 1, request.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::string ControlLines(double time, int point, double value, const std::string& var_name,
                         const std::string& tail) {
  std::string c = std::to_string(point);
  std::string t = FormatLe(time);
  return t + "\t'<u(time_out)u(" + c + ")>'" + tail + "\r\n" +
         t + "\t'<u(" + c + ")" + kNewTaskMark + ">'" + tail + "\r\n" +
         FormatLe(value) + "\t'<u(" + c + ")" + var_name + ">'" + tail + "\r\n";
}

// ---------------------------------------------------------------------------------------------
// PointLineIndex

PointLineIndex::PointLineIndex(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(kTimeOutTag) != std::string::npos) continue;
    std::string point;
    if (FindAttrValue("u", lines[i], point))
      numbered_[point].push_back(i);
    else
      unnumbered_.push_back(i);
  }
}

std::vector<std::size_t> PointLineIndex::LinesFor(const std::string& point) const {
  auto found = numbered_.find(point);
  if (found == numbered_.end()) return unnumbered_;
  std::vector<std::size_t> merged;
  merged.reserve(found->second.size() + unnumbered_.size());
  std::merge(found->second.begin(), found->second.end(), unnumbered_.begin(), unnumbered_.end(),
             std::back_inserter(merged));
  return merged;
}

// ---------------------------------------------------------------------------------------------
// CUvar

bool CUvar::Init(const std::string& line, bool constant) {
  double initial = 0.0;
  if (!ScanDouble(line, 0, initial)) {
    Console() << "Parser Error: Can't assign double value from string " << line << "\n";
    return false;
  }
  name = Between(line, line.find('<'), line.rfind('>'));
  isConst = constant;
  if (!GetTagDouble("LB", name, LB) || !GetTagDouble("RB", name, RB) ||
      !GetTagDouble("T0", name, T0) || !GetTagDouble("TF", name, TF) ||
      !GetTagDouble("EPS", name, EPS) || !GetTagInt("MAXINT", name, MAXINT))
    return false;
  if (!AttributesValid(initial)) return false;
  if (GetTagDouble("AFTER", name, AFTER)) {
    // The value goes into the control-value file as it is: the model must get a number.
    if (!std::isfinite(AFTER)) {
      CTLP_REPORT("Parser: invalid AFTER value in the varible string", name);
      return false;
    }
    Console() << "Using AFTER() value\n";
    hasAfter = true;
  } else {
    Console() << "Not using AFTER() value\n";
    hasAfter = false;
  }
  points.clear();
  for (int i = 0; i < MAXINT; ++i) points[((TF - T0) / MAXINT) * i + T0] = initial;
  return true;
}

// A variable the search could not work with is refused with a report: the start value becomes
// the search's start point, the normalisation divides by RB - LB, the search stops only with a
// precision above 0, grid times must be ordinary numbers running forward, and a grid past
// kMaxGridPoints would only exhaust memory and disk.
bool CUvar::AttributesValid(double initial) const {
  struct Check {
    bool valid;
    const char* message;
  } const checks[] = {
      {std::isfinite(initial), "Parser: invalid start value in the varible string"},
      {std::isfinite(LB) && std::isfinite(RB) && std::isfinite(EPS) && EPS > 0 && RB > LB,
       "Parser: invalid LB, RB or EPS value in the varible string"},
      {std::isfinite(T0) && std::isfinite(TF) && TF >= T0,
       "Parser: invalid T0 or TF value in the varible string"},
      {MAXINT >= 0 && MAXINT <= kMaxGridPoints,
       "Parser: invalid MAXINT value in the varible string"},
  };
  for (const Check& check : checks) {
    if (check.valid) continue;
    CTLP_REPORT(check.message, name);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// CUvec

bool CUvec::Init(const std::string& constants_file, const std::string& products_file,
                 const std::string& scriptname) {
  name = scriptname;
  return ReadVariables(constants_file, true) && ReadVariables(products_file, false);
}

bool CUvec::ReadVariables(const std::string& file_name, bool constant) {
  std::ifstream in;
  if (!OpenInputFile(file_name, in, "Can't open file", file_name)) return false;
  try {
    std::string line;
    bool too_long = false;
    while (ReadDeclarationLine(in, file_name, line, too_long)) {
      if (line.find("U(ctlp)") == std::string::npos) continue;
      Console() << (constant ? "Const ctlp varible found:" : "Dinamic ctlp varible found: ")
                << line << "\n";
      CUvar var;
      if (!var.Init(line, constant)) {
        CTLP_REPORT(constant ? "Const ctlp varible init with string error: "
                             : "Dinamic ctlp varible init with string error: ",
                    line);
        return false;
      }
      vars.push_back(var);
    }
    return !too_long;
  } catch (...) {
    CTLP_REPORT(constant ? "Exception while ctlp varibles read: "
                         : "Exception while dinamic ctlp varible read: ",
                file_name);
    return false;
  }
}

int CUvec::DotsNumber() const {
  int total = 0;
  for (const CUvar& var : vars) total += static_cast<int>(var.points.size());
  return total;
}

void CUvec::FormatControlLines(std::string& constants, std::string& dynamic) const {
  int point = 0;
  std::string dynamic_tail = "\t" + name;
  for (const CUvar& var : vars) {
    std::string& out = var.isConst ? constants : dynamic;
    const std::string& tail = var.isConst ? std::string() : dynamic_tail;
    for (const auto& p : var.points) out += ControlLines(p.first, point++, p.second, var.name, tail);
    if (var.hasAfter) out += ControlLines(var.TF, point++, var.AFTER, var.name, tail);
  }
}

bool CUvec::Write(const std::string& constants_values, const std::string& dynamic_values) const {
  std::ofstream constants(constants_values, std::ios::binary | std::ios::app);
  if (!constants) {
    CTLP_REPORT("Can't open file", constants_values);
    return false;
  }
  std::ofstream dynamic(dynamic_values, std::ios::binary | std::ios::app);
  if (!dynamic) {
    CTLP_REPORT("Can't open file", dynamic_values);
    return false;
  }
  try {
    std::string constant_lines, dynamic_lines;
    FormatControlLines(constant_lines, dynamic_lines);
    constants << constant_lines;
    dynamic << dynamic_lines;
    constants.close();
    dynamic.close();
    return constants && dynamic;
  } catch (...) {
    CTLP_REPORT("Exception while writing to: ", constants_values);
    return false;
  }
}

// The search runs in the box [LB, RB] of every point and starts where the points' values are; a
// start outside the box would make it evaluate the model outside it too. So a value outside is
// moved to the bound it passes, and the console says where it was and where it is. The AFTER
// point is no coordinate of the search, but the model gets its value all the same.
void CUvec::MoveIntoBounds() {
  auto move = [](const CUvar& var, double time, double& value) {
    double used = std::fmin(std::fmax(value, var.LB), var.RB);
    if (used == value) return;
    Console() << "Start value out of bounds moved to the nearest bound: time="
              << FormatReal(time, 6) << "\tval=" << FormatReal(value, 6)
              << "\tused=" << FormatReal(used, 6) << "\tname=" << var.name << "\n";
    value = used;
  };
  for (CUvar& var : vars) {
    for (auto& point : var.points) {
      double value = point.second;
      move(var, point.first, value);
      point.second = value;
    }
    if (var.hasAfter) move(var, var.TF, var.AFTER);
  }
}

bool CUvec::ReadOld(const std::string& constants_values, const std::string& dynamic_values) {
  return ReadOldFile(constants_values, true) && ReadOldFile(dynamic_values, false);
}

// Every "u(time_out)" line gives a time and a point number; the value line of the same point
// number names the variable and gives the value. The lines of that number are visited in file
// order together with every line without a number, whose lookup is reported each time, as a scan
// of the whole file would do; the index keeps the restart linear in the number of points.
// Whether the file is a control-value file at all is told by its own content, not by today's
// declarations: one line of a form ctlp writes there makes it one - a point (a time line and a
// value line of its number), a time request or a terminator line - so the files of a run whose
// variables of this kind were all declared later (time requests and the terminator, or the
// terminator alone) restart them from their initial values. Points of variables declared
// otherwise today are passed over, as are value lines without a number. A file with none of
// these forms is refused where variables of its kind wait for values (random bytes, an empty
// file): a restart never turns into a fresh start unseen.
bool CUvec::ReadOldFile(const std::string& file_name, bool constant) {
  try {
    std::vector<std::string> lines;
    if (!ReadAllLines(file_name, lines)) return false;
    const std::string kTimeOut = kTimeOutTag;
    PointLineIndex index(lines);
    bool has_point = false;  // a time line and a value line of the same point number
    for (const std::string& line : lines) {
      std::size_t at = line.find(kTimeOut);
      if (at == std::string::npos) continue;
      double time = 0.0;
      if (!ScanDouble(line, 0, time)) continue;
      std::string point;
      if (!GetAttrValue("u", line.substr(at + kTimeOut.size()), point)) return false;
      for (std::size_t other : index.LinesFor(point)) {
        std::string other_point;  // a line without a point number gets its report again
        if (!GetAttrValue("u", lines[other], other_point)) continue;
        if (IsValueLine(lines[other])) has_point = true;
        if (!AcceptOldValue(lines[other], time, constant)) return false;
      }
    }
    if (!has_point && !HoldsRequestOrTerminator(lines) && HasPointsOfKind(constant)) {
      CTLP_REPORT("Old ctlp values not found in: ", file_name);
      return false;
    }
    return true;
  } catch (...) {
    CTLP_REPORT("Exception while reading from: ", file_name);
    return false;
  }
}

bool CUvec::HasPointsOfKind(bool constant) const {
  for (const CUvar& var : vars)
    if (var.isConst == constant && (!var.points.empty() || var.hasAfter)) return true;
  return false;
}

// A value line that names a variable sets its point at `time`; false when the value is not
// finite: the search cannot start from it.
bool CUvec::AcceptOldValue(const std::string& line, double time, bool constant) {
  double value = 0.0;
  if (!ScanDouble(line, 0, value)) return true;
  const std::string line_name = OldValueName(line);
  for (CUvar& var : vars) {
    if (!NamesVariable(line, line_name, var.name)) continue;
    if (!std::isfinite(value)) {
      CTLP_REPORT("Parser: invalid old control value in the string ", line);
      return false;
    }
    auto point = NearestPoint(var.points, time);
    if (point != var.points.end()) {
      point->second = value;
      Console() << "Time point referenced from vrc_evol successfully accepted\n";
    } else {
      Console() << (constant ? "Time point referenced from vrc_evol can't be accepted(no such time point)\n"
                             : "Time point referenced from vrc_evol can't be accepted\n");
    }
    Console() << "time=" << FormatReal(time, 6) << "\tval=" << FormatReal(value, 6)
              << "\tname=" << var.name;
    return true;
  }
  return true;
}

}  // namespace ctlp
