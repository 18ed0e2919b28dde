// Experimental variables: the quantities of the model whose values at given times enter the
// functional. Each is declared by one line of the products file, reads its own data file, asks
// the model-run program for rows at its own times and reads its own column of the result file.
#ifndef CTLP_EVEC_H_
#define CTLP_EVEC_H_

#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common.h"

namespace ctlp {

using TimeMap = std::map<CReal, CReal>;

/// What a variable whose result rows are missing contributes: more than any real fit.
constexpr double kFailedValue = 1e30;

/// The longest line of the result file that is read: a longer one ends the scan with a report,
/// so that memory stays bounded whatever the model wrote.
constexpr std::size_t kMaxResultLine = 1 << 20;

/// The longest declaration or control-variable line the declaration readers take.
constexpr std::size_t kMaxDeclarationLine = 511;

/// Reads one line of a products, constants or control-value file for the declaration readers.
/// A line longer than kMaxDeclarationLine is reported with `file_name` and sets `too_long`.
bool ReadDeclarationLine(std::istream& in, const std::string& file_name, std::string& line,
                         bool& too_long);

/// Reads n + 1 numbers from the stream; the last one stays in `value`.
bool ReadNthDouble(std::istream& in, int n, double& value);

/// One experimental variable (abstract).
class CEvar {
 public:
  virtual ~CEvar() = default;
  /// Takes the declaration line and its 0-based line number in the products file.
  virtual bool Init(const std::string& line, int index) = 0;
  /// Appends the variable's own times to the list.
  virtual bool AddTimes(std::vector<double>& times) const = 0;
  /// Writes one numbered time request per own time; the counter is raised before each.
  virtual bool WriteTimeRequests(std::ostream& out, int& counter) const;
  /// Reads the variable's values at its own distinct times, in ascending order, from the rows
  /// that begin at `start`.
  virtual bool ReadResult(std::istream& in, std::streampos start, TimeMap& target) const;
  /// The variable's contribution, computed from the latest values.
  virtual double Value() const = 0;

  std::string name;
  int index = 0;
  TimeMap initialRun;
  TimeMap currentRun;
};

/// A measured variable, compared with measured data.
class CEvarExp : public CEvar {
 public:
  bool Init(const std::string& line, int index) override;
  bool AddTimes(std::vector<double>& times) const override;
  double Value() const override;

  TimeMap measured;

 private:
  /// True when the latest run gave a value at every measured time; otherwise reports it.
  bool CurrentRunComplete() const;
};

/// A restriction, whose values must stay inside limits.
class CEvarOgr : public CEvar {
 public:
  enum Type { kBelowZero = 0, kEqualZero = 1, kBetween = 2 };
  bool Init(const std::string& line, int index) override;
  bool AddTimes(std::vector<double>& times) const override;
  double Value() const override;

  int type = kBelowZero;
  std::map<CReal, std::pair<CReal, CReal>> limits;
  double EI = 0.0;
  double SI = 0.0;
};

/// A functional term, whose values are added to the functional.
class CEvarFunc : public CEvar {
 public:
  enum Type { kAdd = 0, kMult = 1 };
  bool Init(const std::string& line, int index) override;
  bool AddTimes(std::vector<double>& times) const override;
  double Value() const override;

  int type = kAdd;
  std::vector<double> times;
};

/// All experimental variables of a run, visited as restrictions, measured variables, terms.
class CEvec {
 public:
  /// Builds the variables from the declarations of the products file.
  bool Init(const std::string& products_file);
  /// Appends every variable's times to the list.
  void CollectTimes(std::vector<double>& times) const;
  /// Appends every variable's time requests, numbered from 1, to the text.
  void FormatTimeRequests(std::string& text) const;
  /// Appends every variable's time requests, numbered from 1, to the named file.
  bool WriteTimeRequests(const std::string& file_name) const;
  /// Fills every variable's currentRun from the result file.
  bool ReadResults(const std::string& result_file);
  /// Fills every variable's initialRun from the result file.
  bool ReadInitialResults(const std::string& result_file);

  std::vector<CEvarOgr> restrictions;
  std::vector<CEvarExp> measured;
  std::vector<CEvarFunc> functionals;
  /// True when the latest read found the result file with at least one row: a model run that
  /// left none failed as a whole, whatever the variables read.
  bool resultRows = false;

 private:
  bool ReadInto(const std::string& result_file, TimeMap CEvar::*target);
  template <typename Visit>
  bool ForEach(Visit visit);
  template <typename Visit>
  bool ForEach(Visit visit) const;
};

}  // namespace ctlp

#endif  // CTLP_EVEC_H_
