#include "PoiskCtlpTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>

namespace ctlp {

namespace {

const char kFirstControlFile[] = "file_n1_.mod";
const char kThirdControlFile[] = "file_n3_.mod";
const char kFifthControlFile[] = "file_n5_.mod";

// Requests of one evaluation closer together than this are one request.
constexpr double kSameRequest = 1e-10;

// Reads lines 1..line_number of a control file; false when one of them is not delivered.
bool ReadNthLine(std::istream& in, int line_number, std::string& line) {
  for (int i = 1; i <= line_number; ++i)
    if (!ReadLine(line, in)) return false;
  return true;
}

// One routine for the five file-name readers: the name between the first two apostrophes of
// line `line_number` of `control_file`; `word` is the file's word in the messages.
bool ReadQuotedName(const char* control_file, int line_number, const std::string& word,
                    std::string& name) {
  std::ifstream in;
  if (!OpenInputFile(ResolveControlFileName(control_file), in, "Can't open file:", control_file))
    return false;
  try {
    std::string line;
    if (!ReadNthLine(in, line_number, line)) return false;
    in.close();
    bool quoted = ExtractQuoted(line);
    name = line;
    if (!quoted) {
      CTLP_REPORT("Parser Error: Can't get " + word + " filename from string: ", line);
      return false;
    }
    return true;
  } catch (...) {
    CTLP_REPORT("Exception while " + word + " file name read in: ", control_file);
    return false;
  }
}

// Reads "%f" and then one token of non-blank characters from a line.
bool ScanScriptToken(const std::string& line, std::string& token) {
  std::size_t pos = 0;
  double number = 0.0;
  if (!ScanDouble(line, 0, number, &pos)) return false;
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  std::size_t end = pos;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
  if (end == pos || end - pos > kMaxScriptName) return false;
  token = line.substr(pos, end - pos);
  return true;
}

// The first control file and the block template are read once, so either may be a pipe. Each is
// read only as far as the lines ctlp takes from it and then closed, as a regular file is: a
// writer that goes on gets a broken pipe, and a stream without end never keeps ctlp reading.
bool ReadTemplateName(std::string& template_name) {
  std::ifstream in;
  if (!OpenReadOnceFile(ResolveControlFileName(kFirstControlFile), in, "Can't open file:",
                        kFirstControlFile))
    return false;
  std::string line;
  if (!ReadNthLine(in, 5, line)) return false;
  in.close();
  if (!ExtractQuoted(line)) {
    CTLP_REPORT("Parser Error: Can't get scriptname filename from string: ", line);
    return false;
  }
  template_name = line;
  return true;
}

}  // namespace

bool ReadLine(std::string& line, std::istream& in, bool* too_long) {
  if (too_long) *too_long = false;
  std::string read;
  if (!ReadRawLine(in, read, kMaxLine)) return false;
  if (read.size() > kMaxLine) {
    in.clear();
    if (too_long) *too_long = true;
    CTLP_REPORT("Parser: Intup line is too big", read.substr(0, kMaxLine));
    return false;
  }
  line = read;
  return true;
}

bool ExtractQuoted(std::string& text) {
  std::size_t first = text.find('\'');
  if (first == std::string::npos) {
    CTLP_REPORT("Parser Error: Can't find first ' symbol in string ", text);
    return false;
  }
  text.erase(0, first + 1);
  std::size_t second = text.find('\'');
  if (second == std::string::npos) {
    CTLP_REPORT("Parser Error: Can't find second ' symbol in string ", text);
    return false;
  }
  text.erase(second);
  return true;
}

bool ReadDinproName(std::string& name) {
  return ReadQuotedName(kThirdControlFile, 4, "dinpro.###", name);
}
bool ReadConstName(std::string& name) {
  return ReadQuotedName(kThirdControlFile, 5, "const.###", name);
}
bool ReadVrcEvolName(std::string& name) {
  return ReadQuotedName(kFifthControlFile, 2, "vrc_evol.###", name);
}
bool ReadVrpEvolName(std::string& name) {
  return ReadQuotedName(kFifthControlFile, 3, "vrp_evol.###", name);
}
bool ReadDiName(std::string& name) { return ReadQuotedName(kFifthControlFile, 6, "_di_.###", name); }

bool ReadScriptName(std::string& name) {
  try {
    std::string template_name;
    if (!ReadTemplateName(template_name)) return false;
    std::ifstream in;
    if (!OpenReadOnceFile(template_name, in, "Can't open file:", template_name)) return false;
    std::string line;
    if (!ReadLine(line, in)) return false;
    in.close();
    std::string token;
    if (!ScanScriptToken(line, token)) {
      CTLP_REPORT("Parser: can't assignt scriptname string from", line);
      return false;
    }
    name = token;
    return true;
  } catch (...) {
    CTLP_REPORT("Exception while scriptname filename read in: ", kFirstControlFile);
    return false;
  }
}

std::string BackupName(const std::string& file_name) { return "d_" + file_name; }

// ---------------------------------------------------------------------------------------------
// CKvadrFuncUE

// The initialisation run's files: the time requests of every variable numbered from 1 and the
// terminator in the constant-variables file, the terminator alone in the other.
bool CKvadrFuncUE::Init(const std::string& model_path) {
  command_ = model_path;
  if (!ReadDinproName(products_file_) || !ReadConstName(constants_file_) ||
      !ReadVrpEvolName(dynamic_values_) || !ReadVrcEvolName(constant_values_) ||
      !ReadDiName(result_file_))
    return false;
  // The files ctlp writes or removes are refused here, before anything is written under a name
  // the system would cut.
  for (const std::string* name : {&constant_values_, &dynamic_values_, &result_file_})
    if (!IsWholeFileName(*name, "Can't open file", *name)) return false;
  if (!evec_.Init(products_file_)) {
    Console() << "Experimental vector Init error!\n";
    return false;
  }
  std::string constants;
  evec_.FormatTimeRequests(constants);
  if (!WriteControlFiles(constants + kConstantsTerminator, kDynamicTerminator)) return false;
  RunModel();
  return evec_.ReadInitialResults(result_file_);
}

// Each control-value file is built whole and written at once: this is the work of every
// evaluation, so it takes as few file operations as it can.
CEvec CKvadrFuncUE::Evaluate(const CUvec& u) {
  std::string constants, dynamic;
  u.FormatControlLines(constants, dynamic);
  constants += EvaluationRequests() + kConstantsTerminator;
  dynamic += kDynamicTerminator;
  if (!WriteControlFiles(constants, dynamic)) throw ControlFileWriteError(constant_values_);
  RunModel();
  evec_.ReadResults(result_file_);
  return evec_;
}

bool CKvadrFuncUE::ExecuteModel(const std::string& command) {
  platform_.RunProgram(command);
  return true;
}

// Both files in full, then their backups; false (reported) when a file could not be written in
// full, and then no backup is made either. A backup holds the bytes just written, so the file is
// not opened again to copy it; only a regular file gets one (a device or a pipe has nothing to
// copy).
bool CKvadrFuncUE::WriteControlFiles(const std::string& constants, const std::string& dynamic) {
  WriteOutcome constants_outcome, dynamic_outcome;
  if (!WriteWhole(constant_values_, constants, constants_outcome) ||
      !WriteWhole(dynamic_values_, dynamic, dynamic_outcome))
    return false;
  // A backup that cannot be written is no reason to stop the run, nor to wait: a copy that is a
  // named pipe is written only to a reader that is there.
  if (constants_outcome.regular)
    WriteFileAnew(BackupName(constant_values_), constants, nullptr, false);
  if (dynamic_outcome.regular) WriteFileAnew(BackupName(dynamic_values_), dynamic, nullptr, false);
  return true;
}

bool CKvadrFuncUE::WriteWhole(const std::string& file_name, const std::string& text,
                              WriteOutcome& outcome) {
  if (WriteFileAnew(file_name, text, &outcome)) return true;
  // A file that exists but may not be written is a file that cannot be written, as its open
  // with truncation would have failed.
  CTLP_REPORT(outcome.opened || outcome.refused ? "Can't write file" : "Can't open file",
              file_name);
  return false;
}

// One request per distinct time of all experimental variables, numbered from 0.
std::string CKvadrFuncUE::EvaluationRequests() const {
  std::vector<double> times;
  evec_.CollectTimes(times);
  std::sort(times.begin(), times.end());
  std::string text;
  int number = 0;
  bool have_last = false;
  double last = 0.0;
  for (double t : times) {
    if (have_last && std::fabs(t - last) <= kSameRequest) continue;
    text += FormatLe(t) + "\t'<u(time_out)u(e" + std::to_string(number++) + ")>'\r\n";
    last = t;
    have_last = true;
  }
  return text;
}

// The result file goes before the run, so a run that writes nothing can never hand over the rows
// of the previous point. Only a regular file goes: a directory of that name stays, and the read
// then fails.
void CKvadrFuncUE::RunModel() {
  RemoveRegularFile(result_file_);
  ExecuteModel(command_);
}

}  // namespace ctlp
