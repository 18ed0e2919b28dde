#include "PoiskCtlpTaskImpl2.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <ostream>

#include "broken_pipe.h"
#include "out_of_memory.h"
#include "poisk_ln.h"
#include "random_source.h"

namespace ctlp {

namespace {

// The search-parameter keys of the constants file.
const char kEpsilonKey[] = "<I(TochnostPoFunctional)>";
const char kIterationsKey[] = "<I(ChisloIteracii)>";
const char kOmegaKey[] = "<I(ParametrOtskoka)>";
const char kSigmaKey[] = "<I(TelesniiUgolKonusa)>";
const char kInitialStepKey[] = "<I(NachalniiShag)>";
const char kTetaKey[] = "<I(UgolSkanirovaniya)>";
const char kUseOldCtlpKey[] = "<I(UseOldCtlp)>";

constexpr int kInitPauseMilliseconds = 3000;

// The search-parameter keys: the value of each must be an ordinary number (a count of descents
// that is not finite has no count to run, and a real that is not finite no search).
bool IsParameterKey(const std::string& key) {
  for (const char* parameter_key : {kEpsilonKey, kIterationsKey, kOmegaKey, kSigmaKey,
                                    kInitialStepKey, kTetaKey, kUseOldCtlpKey})
    if (key == parameter_key) return true;
  return false;
}

// A finite number truncated toward zero, kept within the 4-byte range: a count past the largest
// runs that many descents, more than any run can finish.
int TruncateToInt(double number) {
  if (number >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (number <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

void Append(MinLib::X& vector, double value) {
  vector.resize(vector.size() + 1, value);
}

// The platform whose seed clock the search reads while Main runs.
Platform* g_seed_platform = nullptr;
std::uint32_t PlatformSeedClock() { return g_seed_platform->SeedClock(); }

std::string FormatDateTime(const LocalDateTime& t) {
  return std::to_string(t.day) + "/" + std::to_string(t.month) + "/" + std::to_string(t.year) +
         " " + std::to_string(t.hour) + ":" + std::to_string(t.minute);
}

// Joins the arguments with single blanks; false when the path would not fit its limit.
bool JoinModelPath(int argc, char** argv, std::string& path) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (joined.size() + argument.size() + 1 > kMaxModelPath + 1) return false;
    joined += argument + " ";
  }
  if (!joined.empty()) joined.pop_back();
  path = joined;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPoiskProxyFunction2

bool CPoiskProxyFunction2::Setup(CKvadrFuncUE& model, const CUvec& u) {
  u_ = u;
  model_ = &model;
  for (const CEvarOgr& restriction : model.GetEvec().restrictions) {
    if (restriction.type == CEvarOgr::kEqualZero) {
      Append(eq_tolerances, restriction.EI);
      Append(eq_weights, restriction.SI);
      Append(eq_values, 0.0);
    } else {
      Append(ineq_scales, restriction.EI);
      Append(ineq_weights, restriction.SI);
      Append(ineq_values, 0.0);
    }
  }
  return true;
}

void CPoiskProxyFunction2::Compute(const MinLib::X& x) {
  std::ostream& out = Console();
  out.precision(14);
  out << "\n\n";
  SetControlValues(x);
  evec_ = model_->Evaluate(u_);
  out << "\n";
  StoreRestrictionValues();
  double functional_sum = SumTerms("FUNC", 1.0, evec_.functionals);
  double measured_sum = SumTerms("EXP", 0.0, evec_.measured);
  // A model run that left no result row failed as a whole: it is never a fit.
  value = evec_.resultRows ? measured_sum + functional_sum : kFailedValue;
  if (value < kFailedValue) ++successes_;
  out << "S(FUNC) = " << functional_sum << "\n"
      << "S(EXP) = " << measured_sum << "\n\n"
      << "Current functional value = " << value << "\n";
  if (!out.flush()) throw ConsoleWriteError();
}

void CPoiskProxyFunction2::SetControlValues(const MinLib::X& x) {
  std::ostream& out = Console();
  int i = 0;
  for (CUvar& var : u_.vars) {
    out << "\n";
    for (auto& point : var.points) {
      // The search keeps x within [0, 1]; the rounding of the product and sum must not take
      // the model's value past a bound either.
      double v = std::fmin(std::fmax((var.RB - var.LB) * x(i) + var.LB, var.LB), var.RB);
      out << " u[" << i << "] " << x(i) << "(" << v << ")  ";
      point.second = v;
      ++i;
    }
  }
}

void CPoiskProxyFunction2::StoreRestrictionValues() {
  std::ostream& out = Console();
  out << "<-- Restrictions values -->\n";
  std::size_t equalities = 0, inequalities = 0;
  int number = 0;
  for (const CEvarOgr& restriction : evec_.restrictions) {
    double g = restriction.Value();
    if (restriction.type == CEvarOgr::kEqualZero)
      eq_values(equalities++) = g;
    else
      ineq_values(inequalities++) = g;
    out << " " << number++ << ". " << restriction.name << "\n"
        << "\t" << g << "\n";
  }
  out << "<-- End of Restrictions values -->\n";
}

template <typename Var>
double CPoiskProxyFunction2::SumTerms(const char* label, double start,
                                      const std::vector<Var>& terms) {
  std::ostream& out = Console();
  double sum = start;
  int number = 0;
  for (const Var& term : terms) {
    sum += term.Value();
    out << number++ << ". " << label << "(" << term.name << ") = \n";
    out << term.Value() << "\n";
  }
  return sum;
}

// ---------------------------------------------------------------------------------------------
// CPoiskCtlpTask

bool CPoiskCtlpTask::Init(const std::string& model_path) {
  Console() << std::string(62, '*') << "\n"
            << "CTLP programm init:\n";
  std::string constants_file, products_file, scriptname;
  if (!ReadConstName(constants_file) || !ReadDinproName(products_file) ||
      !ReadScriptName(scriptname))
    return false;
  if (!ReadSearchParameters(constants_file)) return false;
  PrintSearchParameters();
  if (!uvec.Init(constants_file, products_file, scriptname)) {
    CTLP_REPORT("Ctlp vector Init error");
    return false;
  }
  if (UseOldCtlp) {
    std::string dynamic_values, constant_values;
    ReadVrpEvolName(dynamic_values);
    ReadVrcEvolName(constant_values);
    if (!uvec.ReadOld(constant_values, dynamic_values)) {
      CTLP_REPORT("Old ctlp read error");
      return false;
    }
  }
  uvec.MoveIntoBounds();
  search_uvec = uvec;
  if (!model.Init(model_path)) return false;
  platform_.Sleep(kInitPauseMilliseconds);
  return true;
}

bool CPoiskCtlpTask::ReadSearchParameters(const std::string& constants_file) {
  Epsilon = 0.1;
  Iterations = 1;
  Omega = 0.2;
  Sigma = 0.05;
  InitialStep = 1.0;
  Teta = 0.377;
  UseOldCtlp = false;
  std::ifstream in;
  if (!OpenInputFile(constants_file, in, "Can't open file", constants_file)) return false;
  try {
    std::string line;
    bool too_long = false;
    while (ReadLine(line, in, &too_long))
      if (!TakeParameterLine(line)) return false;
    return !too_long;
  } catch (...) {
    CTLP_REPORT("Exception: ", constants_file);
    return false;
  }
}

// Every line of the constants file is a number and a quoted record; the records that are keys
// set their parameter.
bool CPoiskCtlpTask::TakeParameterLine(const std::string& line) {
  double number = 0.0;
  if (!ScanDouble(line, 0, number)) {
    CTLP_REPORT("Parser: Can't assign double value from string ", line);
    return false;
  }
  std::string key = line;
  if (!ExtractQuoted(key)) {
    CTLP_REPORT("Parser: Can't get varible name from string: ", key);
    return false;
  }
  if (IsParameterKey(key) && !std::isfinite(number)) {
    CTLP_REPORT("Parser: invalid search parameter value in the string ", line);
    return false;
  }
  if (key == kEpsilonKey) Epsilon = number;
  else if (key == kIterationsKey) Iterations = TruncateToInt(number);
  else if (key == kOmegaKey) Omega = number;
  else if (key == kSigmaKey) Sigma = number;
  else if (key == kInitialStepKey) InitialStep = number;
  else if (key == kTetaKey) Teta = number;
  else if (key == kUseOldCtlpKey && number != 0) UseOldCtlp = true;
  return true;
}

void CPoiskCtlpTask::PrintSearchParameters() const {
  Console() << "Common parameters:\n"
            << "Use old ctlp = " << (UseOldCtlp ? 1 : 0) << "\n"
            << "Parametrs for \"POISK\":\n"
            << "Epsilon = " << FormatReal(Epsilon, 6) << "\n"
            << "Iteration number = " << Iterations << "\n"
            << "Omega(bounce) = " << FormatReal(Omega, 6) << "\n"
            << "Sigma(cone's angel) = " << FormatReal(Sigma, 6) << "\n"
            << "Initial step = " << FormatReal(InitialStep, 6) << "\n"
            << "Teta(Scaning angel) = " << FormatReal(Teta, 6) << "\n";
}

bool CPoiskCtlpTask::Run() {
  std::ostream& out = Console();
  out.precision(14);
  int n = search_uvec.DotsNumber();
  out << "Dots number = " << n << "\n";
  MinLib::X start, lower, upper, precision, steps;
  for (const CUvar& var : search_uvec.vars) {
    for (const auto& point : var.points) {
      Append(start, (double(point.second) - var.LB) / (var.RB - var.LB));
      Append(lower, 0.0);
      Append(upper, 1.0);
      Append(precision, var.EPS / (var.RB - var.LB));
      Append(steps, InitialStep);
    }
  }
  CPoiskProxyFunction2 penalised;
  penalised.Setup(model, search_uvec);
  try {
    MinLib::CPoiskLN search(n, start, lower, upper, precision, steps, Epsilon, Iterations,
                            penalised);
    search.Omega = Omega;
    search.Sigma = Sigma;
    search.Teta = Teta;
    out << "***********Init Poisk*************\n"
        << "******x0***********\n";
    for (int i = 0; i < n; ++i) out << search.x(i) << "\n";
    out << "***********Run Poisk*************\n";
    search.Run();
    penalised(search.GetX());
    out << "func minimum: " << search.minimum << "\n";
  } catch (const ControlFileWriteError&) {
    return false;  // reported where the write failed
  } catch (const ConsoleWriteError&) {
    return false;  // reported at the end of the run, on standard error
  }
  successful_evaluations_ = penalised.successes();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Main

namespace {

// The console is ctlp's report of the run: when what was printed could not all be written, the
// run says so where it still can and ends as after any write failure.
int ConsoleStatus(int status) {
  if (Console().flush()) return status;
  std::fprintf(stderr, "ctlp: cannot write standard output\n");
  return 1;
}

}  // namespace

int Main(int argc, char** argv, Platform& platform) {
  OutOfMemoryReport out_of_memory;
  IgnoreFileSizeSignal();
  // A control-value file, a copy of one or the console that is a pipe whose reader has gone is a
  // write that fails and is reported as such, never the end of the run by a signal.
  tools::catchBrokenPipes();
  Console().precision(6);
  std::string path;
  if (!JoinModelPath(argc, argv, path)) {
    CTLP_REPORT("simprg name is too big!");
    return 1;
  }
  Console() << "Simprg path:" << path << "\n";
  LocalDateTime start = platform.Now();
  if (!platform.SetIdlePriority()) {
    CTLP_REPORT("SetPriorityClass failed!");
    return 1;
  }
  if (argc < 2) {
    CTLP_REPORT("You must set simprg filename as the first argument!");
    return 1;
  }
  g_seed_platform = &platform;
  MinLib::SetSeedClock(&PlatformSeedClock);
  int status = 0;
  {
    CPoiskCtlpTask task(platform);
    if (!task.Init(path)) {
      CTLP_REPORT("Task initialize error!");
      status = 1;
    } else if (!task.Run()) {
      CTLP_REPORT("Run method error!");
      status = 1;
    } else {
      Console() << "Start Time: " << FormatDateTime(start) << "\n"
                << "End Time: " << FormatDateTime(platform.Now()) << "\n";
      if (task.successful_evaluations() == 0) {
        Console().flush();
        std::fprintf(stderr, "ctlp: no model run succeeded: every evaluation scored %g\n",
                     kFailedValue);
        status = kNoModelRunSucceeded;
      }
    }
  }
  MinLib::SetSeedClock(nullptr);
  g_seed_platform = nullptr;
  return ConsoleStatus(status);
}

}  // namespace ctlp
