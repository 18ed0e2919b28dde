// Control variables: the quantities ctlp fits, each a value at every point of a time grid within
// bounds, and the control-value files through which the model-run program receives them.
#ifndef CTLP_UVEC_H_
#define CTLP_UVEC_H_

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "Evec.h"

namespace ctlp {

/// The most grid points one control variable may have.
constexpr int kMaxGridPoints = 100000;

/// One control variable, declared by a line that holds "U(ctlp)".
class CUvar {
 public:
  /// Reads the initial value and the attributes of a control-variable line and builds the grid.
  bool Init(const std::string& line, bool constant);

  TimeMap points;
  std::string name;
  double LB = 0.0, RB = 0.0, T0 = 0.0, TF = 0.0;
  bool hasAfter = false;
  double AFTER = 0.0;
  double EPS = 0.0;
  int MAXINT = 0;
  bool isConst = false;

 private:
  bool AttributesValid(double initial) const;
};

/// All control variables: those of the constants file first, then those of the products file.
class CUvec {
 public:
  /// Reads the control variables of both files; `scriptname` is kept for the dynamic lines.
  bool Init(const std::string& constants_file, const std::string& products_file,
            const std::string& scriptname);
  /// The number of grid points of all variables (AFTER points not counted).
  int DotsNumber() const;
  /// Appends the control lines of every point to the file of its variable's kind.
  bool Write(const std::string& constants_values, const std::string& dynamic_values) const;
  /// Appends the control lines that Write writes to the two texts instead of the files.
  void FormatControlLines(std::string& constants, std::string& dynamic) const;
  /// Takes point values back from the control-value files of an earlier run; points of variables
  /// that are not declared so today are passed over. False (reported) when a file cannot be read,
  /// holds a value that is not finite for a variable, or holds no line of the forms ctlp writes
  /// there (a point, a time request line, a terminator line) while variables of its kind have
  /// points to take: a file of other contents never becomes a fresh start.
  bool ReadOld(const std::string& constants_values, const std::string& dynamic_values);

  /// Moves every point value outside its variable's [LB, RB] (a start value of the constants
  /// file or one taken back by ReadOld) to the nearest bound, one console line for each.
  void MoveIntoBounds();

  std::vector<CUvar> vars;
  std::string name;

 private:
  bool ReadVariables(const std::string& file_name, bool constant);
  bool ReadOldFile(const std::string& file_name, bool constant);
  bool AcceptOldValue(const std::string& line, double time, bool constant);
  bool HasPointsOfKind(bool constant) const;
};

/// The lines of a control-value file other than its "u(time_out)" lines, indexed once by their
/// point number (the value of the attribute "u").
class PointLineIndex {
 public:
  explicit PointLineIndex(const std::vector<std::string>& lines);
  /// The numbers of the lines a scan of the whole file examines for point `point`, in file
  /// order: every line of that point number and every line without one.
  std::vector<std::size_t> LinesFor(const std::string& point) const;

 private:
  std::map<std::string, std::vector<std::size_t>> numbered_;
  std::vector<std::size_t> unnumbered_;
};

/// The terminator line of the control-value file of the constant control variables.
extern const char kConstantsTerminator[];
/// The terminator line of the control-value file of the dynamic control variables.
extern const char kDynamicTerminator[];

/// True for a time request line ("<time>\t'<u(time_out)u(e<number>)>'"): its first item is a
/// number and the point number after "u(time_out)" is "e" followed by digits.
bool IsTimeRequestLine(const std::string& line);

/// True for either terminator line, read without its line end.
bool IsTerminatorLine(const std::string& line);

/// The three control lines of one point, each ending "\r\n"; `tail` ("\t" + scriptname for a
/// dynamic variable) stands before each line end.
std::string ControlLines(double time, int point, double value, const std::string& var_name,
                         const std::string& tail);

}  // namespace ctlp

#endif  // CTLP_UVEC_H_
