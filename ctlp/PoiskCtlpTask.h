// The control-file readers of ctlp and the model functional: the control values go to the
// control-value files, the model-run program runs once, the experimental values come back.
#ifndef CTLP_POISKCTLPTASK_H_
#define CTLP_POISKCTLPTASK_H_

#include <iosfwd>
#include <stdexcept>
#include <string>

#include "Evec.h"
#include "Uvec.h"
#include "platform.h"

namespace ctlp {

/// The longest line ReadLine delivers.
constexpr std::size_t kMaxLine = 1023;
/// The longest scriptname token.
constexpr std::size_t kMaxScriptName = 511;

/// Reads one line (at most kMaxLine characters); a longer line is reported, not delivered, and
/// sets `too_long` when given.
bool ReadLine(std::string& line, std::istream& in, bool* too_long = nullptr);

/// Keeps only the text between the first two apostrophes.
bool ExtractQuoted(std::string& text);

/// Products file name: line 4 of "file_n3_.mod".
bool ReadDinproName(std::string& name);
/// Constants file name: line 5 of "file_n3_.mod".
bool ReadConstName(std::string& name);
/// Control-value file of the constant control variables: line 2 of "file_n5_.mod".
bool ReadVrcEvolName(std::string& name);
/// Control-value file of the dynamic control variables: line 3 of "file_n5_.mod".
bool ReadVrpEvolName(std::string& name);
/// Result file of the model-run program: line 6 of "file_n5_.mod".
bool ReadDiName(std::string& name);
/// The scriptname: the token after the number on the first line of the block template named on
/// line 5 of "file_n1_.mod".
bool ReadScriptName(std::string& name);

/// The name of the backup copy of a control-value file: "d_" in front of the name as written.
std::string BackupName(const std::string& file_name);

/// A functional from a vector of one kind to a vector of another.
template <typename In, typename Out>
class CFunctionalXY {
 public:
  /// The value of the functional at `in`.
  virtual Out Evaluate(const In& in) = 0;

 protected:
  ~CFunctionalXY() = default;
};

/// Marks a functional built for the squared-error fit; holds nothing.
class CKvadrContructor {};

/// Thrown by an evaluation whose control-value file could not be written in full: the model must
/// never run on such a file, and the run ends (the report line has been written).
class ControlFileWriteError : public std::runtime_error {
 public:
  explicit ControlFileWriteError(const std::string& file_name)
      : std::runtime_error("control-value file not written: " + file_name) {}
};

/// The model functional: control vector in, experimental variables out, one model run each.
class CKvadrFuncUE : public CFunctionalXY<CUvec, CEvec>, public CKvadrContructor {
 public:
  explicit CKvadrFuncUE(Platform& platform) : platform_(platform) {}
  /// Reads the file names, builds the experimental variables and runs the model once.
  bool Init(const std::string& model_path);
  /// Writes the control values, runs the model and reads its results. Throws
  /// ControlFileWriteError when a control-value file cannot be written in full.
  CEvec Evaluate(const CUvec& u) override;
  /// A copy of the experimental variables.
  CEvec GetEvec() const { return evec_; }
  /// Starts the model-run program and waits for it; always true.
  bool ExecuteModel(const std::string& command);

 private:
  bool WriteControlFiles(const std::string& constants, const std::string& dynamic);
  bool WriteWhole(const std::string& file_name, const std::string& text, WriteOutcome& outcome);
  std::string EvaluationRequests() const;
  void RunModel();

  Platform& platform_;
  CEvec evec_;
  std::string command_;
  std::string products_file_, constants_file_, dynamic_values_, constant_values_, result_file_;
};

}  // namespace ctlp

#endif  // CTLP_POISKCTLPTASK_H_
