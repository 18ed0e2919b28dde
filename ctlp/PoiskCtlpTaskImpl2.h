// ctlp put together: the penalised functional the search minimises, the task that reads the
// search parameters and control variables and runs the search, and the program's main routine.
#ifndef CTLP_POISKCTLPTASKIMPL2_H_
#define CTLP_POISKCTLPTASKIMPL2_H_

#include <stdexcept>
#include <string>

#include "Evec.h"
#include "PoiskCtlpTask.h"
#include "Uvec.h"
#include "penalty_func.h"
#include "platform.h"

namespace ctlp {

/// The longest model-run path the command line may give.
constexpr std::size_t kMaxModelPath = 259;

/// The exit status of a run in which not one evaluation had a model run that succeeded.
constexpr int kNoModelRunSucceeded = 2;

/// Thrown by an evaluation whose block could not be written to the console (a pipe whose reader
/// has gone, a full disk): the search is reported there, so the run ends as after a control-value
/// file that cannot be written.
class ConsoleWriteError : public std::runtime_error {
 public:
  ConsoleWriteError() : std::runtime_error("console not written") {}
};

/// The penalised functional: a point of the unit box -> control values -> model run -> value.
class CPoiskProxyFunction2 : public MinLib::PenaltyFunc {
 public:
  virtual ~CPoiskProxyFunction2() = default;
  /// Keeps the model functional, copies the control vector and sizes the restriction lists.
  bool Setup(CKvadrFuncUE& model, const CUvec& u);
  /// Sets the control values from x, runs the model, prints the evaluation block and sets the
  /// restriction values and `value`. ConsoleWriteError when the block could not be written.
  void Compute(const MinLib::X& x) override;

  /// The experimental variables of the latest evaluation.
  const CEvec& evec() const { return evec_; }
  /// The evaluations so far whose value was below the failure value.
  int successes() const { return successes_; }

 private:
  void SetControlValues(const MinLib::X& x);
  void StoreRestrictionValues();
  template <typename Var>
  double SumTerms(const char* label, double start, const std::vector<Var>& terms);

  CKvadrFuncUE* model_ = nullptr;
  CUvec u_;
  CEvec evec_;
  int successes_ = 0;
};

/// The task: search parameters, control variables, the model functional and the search.
class CPoiskCtlpTask {
 public:
  explicit CPoiskCtlpTask(Platform& platform) : platform_(platform), model(platform) {}
  /// Reads the control files, search parameters and control variables and runs the model once.
  bool Init(const std::string& model_path);
  /// Runs the search and evaluates once more at the point found; false when a control-value
  /// file could not be written in full.
  bool Run();
  /// The evaluations of the last Run whose value was below the failure value.
  int successful_evaluations() const { return successful_evaluations_; }
  /// Sets the search parameters to their defaults, then takes every key line of the constants
  /// file (every line must be a number and a quoted text).
  bool ReadSearchParameters(const std::string& constants_file);

  CUvec uvec;         // the control variables as read
  CUvec search_uvec;  // the copy the search starts from
  double Epsilon = 0.1;
  int Iterations = 1;
  double Omega = 0.2;
  double Sigma = 0.05;
  double InitialStep = 1.0;
  double Teta = 0.377;
  bool UseOldCtlp = false;

 private:
  bool TakeParameterLine(const std::string& line);
  void PrintSearchParameters() const;

  Platform& platform_;
  int successful_evaluations_ = 0;

 public:
  CKvadrFuncUE model;
};

/// The program: command line, priority, initialisation, search; returns the exit status.
int Main(int argc, char** argv, Platform& platform);

}  // namespace ctlp

#endif  // CTLP_POISKCTLPTASKIMPL2_H_
