// Cost of one evaluation (candidate file, clearing the old output, starting and waiting for the
// model, reading the output) against the cheapest bare start of the same model-run program:
// posix_spawn and wait, nothing else. The kinds of run take turns in one loop, so that a changing
// machine load falls on all of them alike; every round gives one ratio per kind, and the figures
// are the least, the median and the largest ratio over the rounds. Wall-clock time is the figure;
// the processor time of this process and its waited-for children (from getrusage) is printed
// beside it, since on a loaded machine it varies far less than the wall clock.
//
// Kinds measured:
//   bare start       posix_spawn + wait; the model finds its old output in place and rewrites it
//   bare, fresh      the same, with the old output removed outside the timed part (the model
//                    creates its output anew, as it does in an evaluation that removes it)
//   evaluation       evaluate_candidate as shipped (cuts the old output to zero length)
//   removing         the same steps, removing the old output instead of cutting it
//
// Usage: gafit_evaluation_perftest [rounds, default 15] [pairs per round, default 60]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "candidate_file.h"
#include "evaluation.h"
#include "functional.h"
#include "gaul_configuration.h"
#include "model_run.h"
#include "scratch_dir.h"
#include "test_entity.h"

extern char** environ;

namespace gafit {
namespace {

const char kModel[] = GAFIT_TEST_MODEL;
const char kOutput[] = "out.txt";

// A working directory with a three-parameter problem for the test model.
struct Workplace {
  Workplace() {
    dir.write("stub.cfg", "candidate cand.txt\noutput out.txt\nmode identity\n");
    dir.write("ref.txt", "h1\nh2\nh3\nh4\n3 -2 0.5\n");
    dir.write("cand.txt", "1\tp1\n2\tp2\n3\tp3\n0.0\t'<i(++++)>'\n");
    if (chdir(dir.path().c_str()) != 0) std::abort();
    GaulConfiguration& c = gaulConfiguration;
    c.initialValues = {0, 0, 0};
    c.lowerBounds = {-5, -5, -5};
    c.upperBounds = {5, 5, 5};
    c.parameterNames = {"p1", "p2", "p3"};
    c.chromosomeCount = 1;
    c.chromosomeLength = 3;
    c.candidateFile = "cand.txt";
    c.modelOutputFile = kOutput;
    c.referenceFile = "ref.txt";
    c.modelRunPath = kModel;
  }
  ScratchDir dir;
};

void bareStart() {
  char emptyName[] = "";
  char* const arguments[] = {emptyName, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, kModel, nullptr, nullptr, arguments, environ) != 0) std::abort();
  int status = 0;
  waitpid(child, &status, 0);
}

// evaluate_candidate's steps with the old output removed instead of cut to zero length.
void removingEvaluation(TestEntity& candidate) {
  const GaulConfiguration& c = gaulConfiguration;
  const double* genes = static_cast<const double*>(candidate.e.chromosome[0]);
  if (writeCandidateFile(c.candidateFile, genes, c.chromosomeLength, c.parameterNames) != 0) {
    std::abort();
  }
  unlink(kOutput);
  if (!runModelProgram(c.modelRunPath).started) std::abort();
  candidate.e.fitness = -functionalOfFiles(c.referenceFile, kOutput, c.functionalType, std::cerr);
}

struct Kind {
  Kind(const char* kindName, std::function<void()> prepare, std::function<void()> kindRun)
      : name(kindName), untimed(std::move(prepare)), run(std::move(kindRun)) {}
  const char* name;
  std::function<void()> untimed;  // preparation before each run, outside the clock
  std::function<void()> run;
  std::vector<double> roundSeconds;     // wall clock per run, one entry per round
  std::vector<double> roundCpuSeconds;  // processor time per run, one entry per round
  double seconds = 0;
  double cpuSeconds = 0;
};

double seconds(const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); }

// Processor time used so far by this process and by its children that have been waited for.
double processorSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    struct rusage usage;
    getrusage(who, &usage);
    total += seconds(usage.ru_utime) + seconds(usage.ru_stime);
  }
  return total;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void printRatios(const char* label, const std::vector<double>& ratios) {
  std::vector<double> sorted = ratios;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%-74s min %.3f  median %.3f  max %.3f\n", label, sorted.front(), median(sorted),
              sorted.back());
}

int benchmark(int rounds, int pairs) {
  Workplace place;
  TestEntity candidate({1.5, -2.25, 0.75});
  std::vector<Kind> kinds = {
      {"bare start", [] {}, bareStart},
      {"bare start, output removed untimed", [] { unlink(kOutput); }, bareStart},
      {"evaluation (cuts the old output)", [] {},
       [&candidate] { evaluate_candidate(nullptr, &candidate.e); }},
      {"evaluation removing the old output", [] {},
       [&candidate] { removingEvaluation(candidate); }},
  };
  using Clock = std::chrono::steady_clock;
  for (int warmup = 0; warmup < 5; ++warmup) {
    for (Kind& k : kinds) k.run();
  }
  for (int round = 0; round < rounds; ++round) {
    for (Kind& k : kinds) k.seconds = k.cpuSeconds = 0;
    for (int i = 0; i < pairs; ++i) {
      // The order turns from one pass to the next, so no kind always follows the same other.
      for (size_t j = 0; j < kinds.size(); ++j) {
        Kind& k = kinds[(size_t(i) + j) % kinds.size()];
        k.untimed();
        const double cpuStart = processorSeconds();
        const Clock::time_point start = Clock::now();
        k.run();
        k.seconds += std::chrono::duration<double>(Clock::now() - start).count();
        k.cpuSeconds += processorSeconds() - cpuStart;
      }
    }
    for (Kind& k : kinds) {
      k.roundSeconds.push_back(k.seconds / pairs);
      k.roundCpuSeconds.push_back(k.cpuSeconds / pairs);
    }
  }
  std::printf("%d rounds of %d runs of each kind; median per run, wall clock and processor:\n",
              rounds, pairs);
  for (const Kind& k : kinds) {
    std::printf("  %-36s %.3f ms  %.3f ms\n", k.name, 1e3 * median(k.roundSeconds),
                1e3 * median(k.roundCpuSeconds));
  }
  const std::pair<size_t, size_t> figures[] = {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {1, 0}, {3, 2}};
  for (bool cpu : {false, true}) {
    std::printf("ratios per round, %s:\n", cpu ? "processor time" : "wall clock");
    for (const auto& f : figures) {
      const Kind& over = kinds[f.first];
      const Kind& under = kinds[f.second];
      std::vector<double> ratios;
      for (size_t r = 0; r < size_t(rounds); ++r) {
        ratios.push_back(cpu ? over.roundCpuSeconds[r] / under.roundCpuSeconds[r]
                             : over.roundSeconds[r] / under.roundSeconds[r]);
      }
      printRatios((std::string("  ") + over.name + " / " + under.name).c_str(), ratios);
    }
  }
  return 0;
}

}  // namespace
}  // namespace gafit

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 60;
  if (rounds < 1 || pairs < 1) {
    std::fprintf(stderr, "usage: %s [rounds >= 1] [runs per round >= 1]\n", argv[0]);
    return 1;
  }
  return gafit::benchmark(rounds, pairs);
}
