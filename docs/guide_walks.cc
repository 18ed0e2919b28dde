/*
 * Reads a page's walk-through into steps and replays it against the built programs. readWalk scans
 * the Markdown once, turns each walk- fence into a WalkStep and reports the blocks it cannot read.
 * checkWalk takes the steps in written order in one working directory. It writes files, runs each
 * run step as a shell script with the programs reachable by name, and compares consoles and files
 * with the page. The latest run's result is what console steps read, and the files left in the
 * directory are what output and near steps read.
 */
#include "guide_walks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "guide_files.h"
#include "program_run.h"

namespace guide {
namespace {

using tools::testing::RunResult;
using tools::testing::WorkDir;

// The step's kind follows "walk-" directly, as in "walk-near".
constexpr std::string_view kWalkFence = "```walk-";
constexpr std::string_view kFence = "```";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(withoutCarriageReturns(text));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines without their trailing blanks, which the programs write (they pad their console
// echo and some lines of the model text) and a page cannot be trusted to keep.
std::vector<std::string> unpaddedLines(const std::string& text) {
  std::vector<std::string> out = lines(text);
  for (std::string& line : out) line.erase(line.find_last_not_of(' ') + 1);
  return out;
}

// The console's lines as a page can show them: unpadded, blank lines left out.
std::vector<std::string> consoleLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : unpaddedLines(text))
    if (!line.empty()) out.push_back(line);
  return out;
}

bool readStatus(const std::string& text, int& status) {
  // At most three digits means stoi cannot overflow, and a sign or any other character makes the
  // text no status.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  status = std::stoi(text);
  return true;
}

// A text a shell takes literally, whatever it holds.
std::string shellQuoted(const std::string& text) {
  // Each single quote closes the quoted text, adds an escaped quote and reopens it, so a'b becomes
  // 'a'\''b'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Where a number begins at `p` of `s`: a digit, or a sign or point before a digit.
bool numberStarts(const std::string& s, size_t p) {
  auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  if (digit(p)) return true;
  // A sign counts only when a digit, or a point and then a digit, follows it. So "-.5" starts a
  // number, but the "-" in "MAP_ADRES-(x)" does not.
  if (p < s.size() && (s[p] == '-' || s[p] == '+')) return digit(p + 1) || (p + 1 < s.size() && s[p + 1] == '.' && digit(p + 2));
  return p < s.size() && s[p] == '.' && digit(p + 1);
}

bool near(double a, double b) {
  // The tolerance is relative to the larger magnitude. 0.5 against 0.503 differs by 0.003, within
  // 0.00503, but 0.5 against 0.51 differs by 0.01, more than 0.0051. The absolute bound of 1e-9
  // lets 0 match 1e-12.
  return std::fabs(a - b) <= 0.01 * std::max(std::fabs(a), std::fabs(b)) || std::fabs(a - b) <= 1e-9;
}

std::string describe(const WalkStep& step) {
  return "step at line " + std::to_string(step.line);
}

// The command lines of a run step as a script: the programs' directory first on PATH.
std::string script(const std::string& binDir, const std::string& commands) {
  // ${PATH:+:$PATH} adds the old PATH after a colon only when it is set and not empty, so no empty
  // entry is left, which the shell would read as the current directory.
  return "#!/bin/sh\nPATH=" + shellQuoted(binDir) + "${PATH:+:$PATH}\nexport PATH\n" + commands;
}

}  // namespace

bool nearlyEqualLine(const std::string& shown, const std::string& written) {
  size_t i = 0, j = 0;
  while (i < shown.size() && j < written.size()) {
    // Where both texts start a number, strtod reads each one in full, exponent included, and the
    // two positions move on independently. So "0.3" matches "2.999993374958624e-001" even though
    // their lengths differ.
    if (numberStarts(shown, i) && numberStarts(written, j)) {
      char* endShown = nullptr;
      char* endWritten = nullptr;
      const double a = std::strtod(shown.c_str() + i, &endShown);
      const double b = std::strtod(written.c_str() + j, &endWritten);
      if (!near(a, b)) return false;
      i = static_cast<size_t>(endShown - shown.c_str());
      j = static_cast<size_t>(endWritten - written.c_str());
      continue;
    }
    if (shown[i] != written[j]) return false;
    ++i;
    ++j;
  }
  // Both lines must be used up, so "p1(x)" does not match "p1(x) " with its trailing blank.
  return i == shown.size() && j == written.size();
}

std::vector<WalkStep> readWalk(const std::string& markdown, std::vector<std::string>& problems) {
  std::vector<WalkStep> steps;
  std::istringstream in(markdown);
  std::string line;
  int number = 0;
  bool ran = false;
  while (std::getline(in, line)) {
    ++number;
    // Lines that do not open a walk block are skipped, including other fences.
    if (line.compare(0, kWalkFence.size(), kWalkFence) != 0) continue;
    const std::vector<std::string> info = words(std::string_view(line).substr(kWalkFence.size()));
    WalkStep step;
    step.line = number;
    bool closed = false;
    while (std::getline(in, line)) {
      ++number;
      if (line == kFence) {
        closed = true;
        break;
      }
      step.text += line + "\n";
    }
    const std::string where = "block at line " + std::to_string(step.line) + ": ";
    if (!closed) problems.push_back(where + "unclosed");
    const std::string kind = info.empty() ? "" : info[0];
    const bool named = kind == "file" || kind == "output" || kind == "near";
    // A file, output or near step takes exactly one name. A rejected block is skipped by continue
    // after its lines were consumed, so it adds no step.
    if (named) {
      if (info.size() != 2) {
        problems.push_back(where + "give the file's name and nothing else");
        continue;
      }
      step.kind = kind == "file" ? WalkStep::Kind::kFile : kind == "output" ? WalkStep::Kind::kOutput : WalkStep::Kind::kNear;
      step.name = info[1];
    } else if (kind == "run") {
      // A run without a status keeps the default of 0.
      if (info.size() > 2 || (info.size() == 2 && !readStatus(info[1], step.status))) {
        problems.push_back(where + "a run takes at most its exit status, a whole number");
        continue;
      }
      step.kind = WalkStep::Kind::kRun;
      ran = true;
    } else if (kind == "console") {
      if (info.size() != 1) {
        problems.push_back(where + "a console takes no words");
        continue;
      }
      step.kind = WalkStep::Kind::kConsole;
    } else {
      problems.push_back(where + "unknown step \"" + kind + "\"");
      continue;
    }
    // A result shown before any run is reported but still kept as a step.
    if (!ran && step.kind != WalkStep::Kind::kFile && step.kind != WalkStep::Kind::kRun)
      problems.push_back(where + "a result shown before any run");
    steps.push_back(step);
  }
  return steps;
}

std::vector<std::string> checkWalk(const std::vector<WalkStep>& steps,
                                   const std::map<std::string, std::string>& programs,
                                   const WalkGuard& guard, std::string* stopped) {
  std::vector<std::string> problems;
  WorkDir dir;
  // Keeping bin and the scripts in a second directory leaves the walk's directory holding only
  // what its steps and runs create.
  WorkDir tools;  // the programs by name, and the run steps' scripts, outside the walk's directory
  const std::string binDir = tools.pathOf("bin");
  // A setup failure returns a single message at once, before any step is taken.
  if (mkdir(binDir.c_str(), 0755) != 0) return {"cannot make " + binDir};
  for (const auto& [name, path] : programs)
    if (symlink(path.c_str(), (binDir + "/" + name).c_str()) != 0) return {"cannot link " + path};
  RunResult last;
  int runs = 0;
  for (const WalkStep& step : steps) {
    switch (step.kind) {
      case WalkStep::Kind::kFile:
        dir.write(step.name, step.text);
        break;
      case WalkStep::Kind::kRun: {
        // The guard is asked before the script is written. A non-empty reason ends the walk: the
        // problems found so far are returned, and stopped, when given, gets the step's line and
        // the reason.
        if (guard) {
          const std::string why = guard(step);
          if (!why.empty()) {
            if (stopped != nullptr) *stopped = describe(step) + ": " + why;
            return problems;
          }
        }
        // The scripts are numbered run1.sh, run2.sh and so on, so each run step gets its own file.
        const std::string name = "run" + std::to_string(++runs) + ".sh";
        tools.write(name, script(binDir, step.text));
        chmod(tools.pathOf(name).c_str(), 0755);
        last = tools::testing::runProgram(tools.pathOf(name), dir);
        // A run that ends with another status ends the walk, because the later steps rely on the
        // files and console this run should have left.
        if (last.exitStatus != step.status) {
          problems.push_back(describe(step) + ": " + step.text + "ended with status " +
                             std::to_string(last.exitStatus) + ", not " + std::to_string(step.status) +
                             "; the walk stops here. Its console:\n" + last.out + last.err);
          return problems;
        }
        break;
      }
      case WalkStep::Kind::kConsole: {
        // last is the result of the latest run before this step.
        const std::vector<std::string> shown = consoleLines(step.text);
        const std::vector<std::string> written = consoleLines(last.out + last.err);
        if (shown.size() > written.size() || !std::equal(shown.begin(), shown.end(), written.end() - shown.size()))
          problems.push_back(describe(step) + ": the page shows the console ending\n" + step.text +
                             "the run wrote\n" + last.out + last.err);
        break;
      }
      case WalkStep::Kind::kOutput:
      case WalkStep::Kind::kNear: {
        // A missing file is reported, and nothing is compared for it.
        if (!dir.exists(step.name)) {
          problems.push_back(describe(step) + ": " + step.name + " was not written");
          break;
        }
        const std::string written = withoutCarriageReturns(dir.read(step.name));
        bool right = unpaddedLines(written) == unpaddedLines(step.text);
        // A near step replaces that verdict with an ordered search. Each shown line must match,
        // through nearlyEqualLine, a file line after the one the previous shown line matched, so a
        // shown "0.503 x" finds a file line "0.5 x". A shown line with no later match fails the
        // step.
        if (step.kind == WalkStep::Kind::kNear) {
          const std::vector<std::string> fileLines = unpaddedLines(written);
          auto at = fileLines.begin();
          right = true;
          for (const std::string& shown : unpaddedLines(step.text)) {
            at = std::find_if(at, fileLines.end(), [&](const std::string& l) { return nearlyEqualLine(shown, l); });
            if (at == fileLines.end()) {
              right = false;
              break;
            }
            ++at;
          }
        }
        if (!right)
          problems.push_back(describe(step) + ", " + step.name + ": the page shows\n" + step.text +
                             "the programs wrote\n" + written);
        break;
      }
    }
  }
  return problems;
}

}  // namespace guide
