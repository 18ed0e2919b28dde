// Each of the six programs, run on a bundled example, ended by a signal sent from outside whose
// default action ends it (SIGINT, SIGQUIT, SIGUSR1, a real-time signal, ...) at a known point of
// its work (held there by a tracer, not timed): it ends by that very signal, and
// leaves no file of its own making behind but those a run in progress had written by then. The
// constants file that cofill and mezur replace stays as it was, and the new file they were
// writing to replace it is gone. The fitters are held as they write the file their model reads,
// before they start it. A fault's signal keeps its default: the program ends by it at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "example_fixture.h"
#include "held_run.h"
#include "program_run.h"
#include "signal_classes.h"

namespace {

using namespace tools::testing;

bool hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

struct Case {
  const char* program;
  void (*prepare)(const WorkDir&);
  HoldPoint at;
  const char* where;  // for messages
  std::vector<std::string> arguments;
};

TEST(EndingSignal, EachProgramEndsByTheSignalAndLeavesNoFileOfItsOwnBehind) {
  if (!whyTracingIsRefused().empty()) GTEST_SKIP() << whyTracingIsRefused();
  const Case cases[] = {
      {"blasm", copyExample, writeToFileNamed("struct.dat"), "writing struct.dat", {}},
      {"cofill", afterBlasm, flushOfFileNamed(".const.dat."), "flushing the new const.dat", {}},
      {"mezur", afterBlasm, flushOfFileNamed(".const.dat."), "flushing the new const.dat", {}},
      {"ordix", afterBlasm, writeToFileNamed("rowpat.dat"), "writing rowpat.dat", {}},
      {"ctlp", ctlpExample, writeToFileNamed("vrc_evol.###"), "writing vrc_evol.###",
       ctlpExampleArguments()},
      {"gafit", gafitExample, writeToFileNamed("candidate.txt"), "writing candidate.txt",
       gafitExampleArguments(60)},
  };
  for (const Case& c : cases) {
    for (int signal : endingSignals()) {
      const std::string what = std::string(c.program) + " " + c.where + ", " + strsignal(signal);
      WorkDir dir;
      c.prepare(dir);
      const std::string name = c.program;
      const bool replaces = name == "cofill" || name == "mezur";
      const std::string constants = replaces ? dir.read("const.dat") : "";
      HeldRun run(builtProgram(c.program), dir, c.at, {}, c.arguments);
      ASSERT_TRUE(run.held()) << what << ": never got there, "
                              << describeStatus(run.status()) << "\n" << run.err();
      std::vector<std::string> there;  // what the run has made by now, less its new files
      for (const std::string& name : dir.entries())
        if (!hidden(name)) there.push_back(name);
      run.signalAndRelease(signal);
      EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == signal)
          << what << ": ended by " << describeStatus(run.status()) << "\n" << run.err();
      EXPECT_EQ(dir.entries(), there) << what;
      if (replaces) {
        EXPECT_TRUE(dir.read("const.dat") == constants) << what << ": the constants file changed";
      }
    }
  }
}

// A fault's signal keeps its default, sent at the same point: cofill and mezur end by it at once,
// and nothing of theirs runs after it, so the new file they were writing stays beside the
// constants file, which is as it was.
TEST(EndingSignal, AFaultSignalKeepsItsDefaultAndEndsTheProgramAtOnce) {
  if (!whyTracingIsRefused().empty()) GTEST_SKIP() << whyTracingIsRefused();
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer reports these faults itself and exits unless told to leave them to the
  // program: what is tested is the program's own default.
  const char* given = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(given ? given : "") + ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
#endif
  for (const char* name : {"cofill", "mezur"}) {
    for (int signal : faultSignals()) {
      const std::string what = std::string(name) + " flushing the new const.dat, " + strsignal(signal);
      WorkDir dir;
      afterBlasm(dir);
      const std::string constants = dir.read("const.dat");
      HeldRun run(builtProgram(name), dir, flushOfFileNamed(".const.dat."));
      ASSERT_TRUE(run.held()) << what << ": never got there, " << describeStatus(run.status())
                              << "\n" << run.err();
      run.signalAndRelease(signal);
      EXPECT_TRUE(WIFSIGNALED(run.status()) && WTERMSIG(run.status()) == signal)
          << what << ": ended by " << describeStatus(run.status()) << "\n" << run.err();
      std::vector<std::string> left;
      for (const std::string& entry : dir.entries())
        if (entry.compare(0, 11, ".const.dat.") == 0) left.push_back(entry);
      EXPECT_EQ(left.size(), 1u) << what;
      EXPECT_TRUE(dir.read("const.dat") == constants) << what << ": the constants file changed";
    }
  }
}

}  // namespace
