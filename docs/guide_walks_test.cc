// The guide's walk-through of a model of one's own, taken step by step through the built programs:
// the guide cannot show a step that does not work or a result that the programs do not give.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guide_files.h"
#include "guide_walks.h"
#include "program_run.h"

namespace guide {
namespace {

std::map<std::string, std::string> programs() {
  using tools::testing::programPath;
  return {{"blasm", programPath("blasm", BLASM_BINARY)}, {"cofill", programPath("cofill", COFILL_BINARY)},
          {"mezur", programPath("mezur", MEZUR_BINARY)}, {"ordix", programPath("ordix", ORDIX_BINARY)},
          {"ctlp", programPath("ctlp", CTLP_BINARY)},    {"gafit", programPath("gafit", GAFIT_BINARY)}};
}

// The walk's model-run programs are awk scripts, as a reader would write them.
bool awkOnPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
    if (access((dir + "/awk").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// ctlp lowers its own priority to the lowest, and its model runs inherit it: where other work
// takes every core it gets a sliver of one, and the walk's fit (some 150 model runs, 4 s of
// processor time) took 11 minutes beside 8 busy processes on 8 cores. This measures the share of a
// core a process of the lowest priority gets now: a child computes for 50 ms of processor time
// (ending by itself after 20 s whatever it got), and the share is that over the time it took.
double lowestPriorityShare() {
  constexpr double kWork = 0.05;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // as the walk's runs are started: each in a session of its own
    setpriority(PRIO_PROCESS, 0, 19);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    timespec used{};
    do {
      clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    } while (used.tv_sec + used.tv_nsec * 1e-9 < kWork && std::chrono::steady_clock::now() < bound);
    _exit(0);
  }
  if (pid < 0) return 1;  // no probe: take the machine as free
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return kWork / std::max(took.count(), kWork);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "\n  " + l;
  return out;
}

int count(const std::vector<WalkStep>& steps, WalkStep::Kind kind) {
  int n = 0;
  for (const WalkStep& s : steps) n += s.kind == kind ? 1 : 0;
  return n;
}

TEST(GuideWalks, YourOwnModelWorksStepByStepAsTheGuideShowsIt) {
  if (!awkOnPath()) GTEST_SKIP() << "no awk on PATH: the walk's model-run programs are awk scripts";
  std::vector<std::string> problems;
  const std::vector<WalkStep> steps = readWalk(fileText(GUIDE_WALKTHROUGH_FILE), problems);
  EXPECT_TRUE(problems.empty()) << "README.md:" << joined(problems);
  // The walk goes from the description through blasm, cofill, mezur, ctlp and gafit: a handful of
  // steps would mean that the fences were not recognised.
  EXPECT_GE(count(steps, WalkStep::Kind::kRun), 8);
  EXPECT_GE(count(steps, WalkStep::Kind::kOutput) + count(steps, WalkStep::Kind::kNear), 8);
  // Before a fit of ctlp's: under a tenth of a core it alone would take a minute or more.
  const WalkGuard guard = [](const WalkStep& step) -> std::string {
    if (step.text.find("ctlp ") == std::string::npos) return {};
    const double share = lowestPriorityShare();
    if (share >= 0.1) return {};
    return "a process of the lowest priority gets " + std::to_string(share * 100) +
           " % of a core here now: ctlp's fit, which runs so, would take many minutes";
  };
  std::string stopped;
  const std::vector<std::string> differences = checkWalk(steps, programs(), guard, &stopped);
  EXPECT_TRUE(differences.empty()) << "README.md:" << joined(differences);
  if (!stopped.empty()) GTEST_SKIP() << "README.md, the steps after " << stopped;
}

// The checker must notice a file written otherwise, a number off by more than its tolerance, a
// file not written, a console that ends otherwise and a run that ends with another status (which
// ends the walk); otherwise the test above proves nothing.
TEST(GuideWalks, AWrongStepIsReported) {
  const std::string page =
      "```walk-file a.txt\n0.5 x\n```\n"
      "```walk-run\ncp a.txt b.txt\necho said; echo more 1>&2\n```\n"
      "```walk-output b.txt\n0.5 x\n```\n"                 // right
      "```walk-near b.txt\n0.503 x\n```\n"                 // right: within 1 %
      "```walk-console\nsaid\nmore\n```\n"                 // right
      "```walk-output b.txt\n0.5 y\n```\n"                 // wrong text
      "```walk-near b.txt\n0.51 x\n```\n"                  // wrong: 2 % off
      "```walk-output c.txt\n\n```\n"                      // not written
      "```walk-console\nmore\nsaid\n```\n"                 // wrong order
      "```walk-run 3\nexit 2\n```\n"                       // another status: the walk ends
      "```walk-output never.txt\n\n```\n";
  std::vector<std::string> problems;
  const std::vector<WalkStep> steps = readWalk(page, problems);
  EXPECT_TRUE(problems.empty()) << joined(problems);
  ASSERT_EQ(steps.size(), 11u);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_EQ(steps[9].status, 3);
  std::string stopped;
  const std::vector<std::string> none =
      checkWalk(steps, {}, [](const WalkStep& s) { return s.status == 3 ? "stop" : ""; }, &stopped);
  EXPECT_EQ(none.size(), 4u) << joined(none);  // the four wrong results before the guarded run
  EXPECT_EQ(stopped, "step at line 31: stop");
  const std::vector<std::string> found = checkWalk(steps, {});
  ASSERT_EQ(found.size(), 5u) << joined(found);
  const char* lines[] = {"line 18,", "line 21,", "line 24:", "line 27:", "line 31:"};
  for (size_t i = 0; i < found.size(); ++i) EXPECT_NE(found[i].find(lines[i]), std::string::npos) << found[i];
}

TEST(GuideWalks, BlocksThatCannotBeReadAreReported) {
  const char* pages[] = {
      "```walk-file\nx\n```\n",                      // no file name
      "```walk-file a b\nx\n```\n",                  // too many words
      "```walk-run two\nx\n```\n",                   // a status that is no number
      "```walk-run 1 2\nx\n```\n",                   // too many words
      "```walk-jump\nx\n```\n",                      // a step it does not know
      "```walk-output a\nx\n```\n",                  // a result before any run
      "```walk-run\ntrue\n```\n```walk-console x\n```\n",  // a console takes no words
      "```walk-file a\nx\n",                         // unclosed
  };
  for (const char* page : pages) {
    std::vector<std::string> problems;
    readWalk(page, problems);
    EXPECT_FALSE(problems.empty()) << page;
  }
}

TEST(GuideWalks, NumbersAgreeWithinOnePercent) {
  struct Case {
    const char* shown;
    const char* written;
    bool equal;
  } cases[] = {
      {"0.3\t'<u(0)K(rate)>'", "2.999993374958624e-001\t'<u(0)K(rate)>'", true},
      {"0.3\t'<u(0)K(rate)>'", "2.999993374958624e-001\t'<u(1)K(rate)>'", false},
      {"0.3 x", "0.31 x", false},
      {"-0.15 x", "-1.4999e-1 x", true},
      {"-0.15 x", "0.15 x", false},
      {"0 x", "1e-12 x", true},
      {"p1(x)", "p1(x) ", false},
      {"MAP_ADRES-(x)", "MAP_ADRES-(x)", true},
  };
  for (const Case& c : cases) EXPECT_EQ(nearlyEqualLine(c.shown, c.written), c.equal) << c.shown << " / " << c.written;
}

}  // namespace
}  // namespace guide
