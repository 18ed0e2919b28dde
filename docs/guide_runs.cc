/*
 * Turns the blasm page's fenced blocks into runs and checks each one against the built program.
 * readRuns reads the Markdown once, groups input, output and console blocks by run label and
 * reports the blocks it cannot read. When the page is read, each input without a label is put in
 * front of every run's inputs. checkRun builds a fresh directory from the example and the run's
 * inputs, runs blasm once, and compares its status, the tail of its console and its output files
 * with the page.
 */
#include "guide_runs.h"

#include <dirent.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "guide_files.h"
#include "program_run.h"

namespace guide {
namespace {

using tools::testing::RunResult;
using tools::testing::WorkDir;

// Blocks are recognised by these prefixes, and the rest of the opening line gives the block's info
// words.
constexpr std::string_view kInputFence = "```blasm-input";
constexpr std::string_view kOutputFence = "```blasm-output";
constexpr std::string_view kConsoleFence = "```blasm-console";
constexpr std::string_view kFence = "```";

// The entries "." and ".." and the README are skipped. checkRun writes the run's inputs
// afterwards, so they replace any example files of the same name.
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

// The console's lines without their blanks at the end (blasm pads its echo lines) and without
// blank lines, which the page cannot show.
std::vector<std::string> consoleLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(withoutCarriageReturns(text));
  for (std::string line; std::getline(in, line);) {
    // For a line of blanks only, find_last_not_of gives npos and npos + 1 wraps to 0. The whole
    // line is erased and then dropped as blank.
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// True when `text` is one whole number, as the exit status of a console block.
bool readStatus(const std::string& text, int& status) {
  // Allowing at most three digits keeps stoi in range, and a sign or a letter is refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 3)
    return false;
  status = std::stoi(text);
  return true;
}

// Appending a run for a new label keeps the runs in the order their labels first appear. The
// returned reference holds only until the next call appends a run.
GuideRun& runNamed(std::vector<GuideRun>& runs, const std::string& label) {
  for (GuideRun& r : runs)
    if (r.label == label) return r;
  GuideRun run;
  run.label = label;
  runs.push_back(run);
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
    const bool console = t.substr(0, kConsoleFence.size()) == kConsoleFence;
    if (!input && !output && !console) continue;
    const std::size_t fence = input ? kInputFence.size() : output ? kOutputFence.size() : kConsoleFence.size();
    const std::vector<std::string> info = words(t.substr(fence));
    GuideFile file{number, info.empty() ? "" : info[0], ""};
    // number also advances inside the block, so opened keeps the fence line for the messages.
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
    // A console's words are the run label and then the status, while an input's or output's words
    // are the file name and then the label.
    if (console) {
      int status = 0;
      if (info.size() != 2 || !readStatus(info[1], status)) {
        problems.push_back(where + "a console needs its run and the exit status");
      } else {
        GuideRun& run = runNamed(runs, info[0]);
        run.status = status;
        run.console = GuideFile{opened, "console", file.text};
      }
    } else if (info.empty() || info.size() > 2) {
      problems.push_back(where + "give a file name and at most a run label");
    } else if (output && info.size() < 2) {
      problems.push_back(where + "an output needs the run that writes it");
    } else if (info.size() < 2) {
      // An input without a label waits here until every run is known.
      shared.push_back(file);
    } else {
      GuideRun& run = runNamed(runs, info[1]);
      (input ? run.inputs : run.outputs).push_back(file);
    }
  }
  for (GuideRun& run : runs) {
    // Shared files go first, so a run's own input of the same name is written later in checkRun
    // and wins. In the test, run "broken" gets blocks.txt and then marker.txt.
    run.inputs.insert(run.inputs.begin(), shared.begin(), shared.end());
    if (run.outputs.empty() && run.console.text.empty())
      problems.push_back("run \"" + run.label + "\" states no output");
  }
  return runs;
}

std::vector<std::string> checkRun(const GuideRun& run, const std::string& blasm, const std::string& exampleDir) {
  WorkDir dir;
  copyExample(exampleDir, dir);
  for (const GuideFile& f : run.inputs) dir.write(f.name, f.text);
  const RunResult r = tools::testing::runProgram(blasm, dir);
  std::vector<std::string> problems;
  if (r.exitStatus != run.status)
    problems.push_back("run \"" + run.label + "\": blasm ended with status " + std::to_string(r.exitStatus) +
                       ", not " + std::to_string(run.status) + ":\n" + r.out + r.err);
  const std::vector<std::string> shown = consoleLines(run.console.text);
  const std::vector<std::string> written = consoleLines(r.out + r.err);
  // The shown lines must be the last lines written: with six written and two shown, written[4] and
  // written[5] are compared. The size test runs first so the subtraction stays in range, and an
  // empty console block always passes.
  if (shown.size() > written.size() ||
      !std::equal(shown.begin(), shown.end(), written.end() - shown.size()))
    problems.push_back("run \"" + run.label + "\", console (line " + std::to_string(run.console.line) +
                       "): the guide shows\n" + run.console.text + "blasm writes\n" + r.out + r.err);
  for (const GuideFile& f : run.outputs) {
    // A missing file is compared as "(not written)". Carriage returns are removed, but trailing
    // blanks still count.
    const std::string written = dir.exists(f.name) ? withoutCarriageReturns(dir.read(f.name)) : "(not written)\n";
    if (written != f.text)
      problems.push_back("run \"" + run.label + "\", " + f.name + " (line " + std::to_string(f.line) +
                         "): the guide shows\n" + f.text + "blasm writes\n" + written);
  }
  return problems;
}

}  // namespace guide
