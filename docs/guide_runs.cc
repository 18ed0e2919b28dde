#include "guide_runs.h"

#include <dirent.h>

#include <sstream>
#include <string_view>

#include "guide_files.h"
#include "program_run.h"

namespace guide {
namespace {

using tools::testing::RunResult;
using tools::testing::WorkDir;

constexpr std::string_view kInputFence = "```blasm-input";
constexpr std::string_view kOutputFence = "```blasm-output";
constexpr std::string_view kFence = "```";

// The words of a fence's info text after its kind: the file name and the run label.
std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The programs end every line they write with CR LF; the guide shows lines.
std::string withoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

void copyExample(const std::string& exampleDir, const WorkDir& dir) {
  DIR* d = opendir(exampleDir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == "README.md") continue;
    dir.write(name, fileText(exampleDir + "/" + name));
  }
  closedir(d);
}

GuideRun& runNamed(std::vector<GuideRun>& runs, const std::string& label) {
  for (GuideRun& r : runs)
    if (r.label == label) return r;
  runs.push_back(GuideRun{label, {}, {}});
  return runs.back();
}

}  // namespace

std::vector<GuideRun> readRuns(const std::string& markdown, std::vector<std::string>& problems) {
  std::vector<GuideRun> runs;
  std::vector<GuideFile> shared;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string_view t(line);
    const bool input = t.substr(0, kInputFence.size()) == kInputFence;
    const bool output = t.substr(0, kOutputFence.size()) == kOutputFence;
    if (!input && !output) continue;
    const std::vector<std::string> info = words(t.substr(input ? kInputFence.size() : kOutputFence.size()));
    GuideFile file{number, info.empty() ? "" : info[0], ""};
    const int opened = number;
    bool closed = false;
    while (std::getline(in, line)) {
      ++number;
      if (line == kFence) {
        closed = true;
        break;
      }
      file.text += line + "\n";
    }
    const std::string where = "block at line " + std::to_string(opened) + ": ";
    if (!closed) problems.push_back(where + "unclosed");
    if (info.empty() || info.size() > 2) {
      problems.push_back(where + "give a file name and at most a run label");
    } else if (output && info.size() < 2) {
      problems.push_back(where + "an output needs the run that writes it");
    } else if (info.size() < 2) {
      shared.push_back(file);
    } else {
      GuideRun& run = runNamed(runs, info[1]);
      (input ? run.inputs : run.outputs).push_back(file);
    }
  }
  for (GuideRun& run : runs) {
    run.inputs.insert(run.inputs.begin(), shared.begin(), shared.end());
    if (run.outputs.empty()) problems.push_back("run \"" + run.label + "\" states no output");
  }
  return runs;
}

std::vector<std::string> checkRun(const GuideRun& run, const std::string& blasm, const std::string& exampleDir) {
  WorkDir dir;
  copyExample(exampleDir, dir);
  for (const GuideFile& f : run.inputs) dir.write(f.name, f.text);
  const RunResult r = tools::testing::runProgram(blasm, dir);
  std::vector<std::string> problems;
  if (r.exitStatus != 0)
    problems.push_back("run \"" + run.label + "\": blasm ended with status " + std::to_string(r.exitStatus) +
                       ":\n" + r.out + r.err);
  for (const GuideFile& f : run.outputs) {
    const std::string written = dir.exists(f.name) ? withoutCarriageReturns(dir.read(f.name)) : "(not written)\n";
    if (written != f.text)
      problems.push_back("run \"" + run.label + "\", " + f.name + " (line " + std::to_string(f.line) +
                         "): the guide shows\n" + f.text + "blasm writes\n" + written);
  }
  return problems;
}

}  // namespace guide
