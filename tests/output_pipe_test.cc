// An output that already exists as a named pipe is written to the pipe's reader: each program of
// the road, run on the bundled example with one of its outputs a pipe whose reader comes once
// the program waits for it, must hand the reader every byte it writes to a regular file in the
// same run, and end as that run ends. An output the program must read back and replace (the
// constants file of cofill and mezur) is refused at its open instead, and the pipe is left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "example_fixture.h"
#include "program_run.h"

namespace {

using namespace tools::testing;

// Numbers in lines of ten fields of seven characters.
std::string tenToALine(const std::vector<int>& numbers) {
  std::string out;
  for (size_t i = 0; i < numbers.size(); ++i) {
    std::string field = std::to_string(numbers[i]);
    out += std::string(7 - field.size(), ' ') + field;
    if (i % 10 == 9 || i + 1 == numbers.size()) out += '\n';
  }
  return out.empty() ? "\n" : out;
}

// A sparsity pattern of 4,999 columns and rows, rows j and j+1 in column j: its row pattern
// file is past the 64 KiB a pipe holds, so a program that holds the pipe itself would wait.
void largePattern(const WorkDir& dir) {
  copyExample(dir);
  constexpr int kSide = 4999;
  std::vector<int> pointers{0}, rows;
  for (int j = 1; j <= kSide; ++j) {
    rows.push_back(j);
    if (j < kSide) rows.push_back(j + 1);
    pointers.push_back(static_cast<int>(rows.size()));
  }
  // The example's eleven blocks, then the pattern in the example's own form.
  dir.write("colpat.dat", " BLOCKS=\n" + tenToALine({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) + "  NTOT=" +
                              tenToALine({static_cast<int>(rows.size())}).substr(0, 7) + "  NCOL=   4999\n CP=\n" +
                              tenToALine(pointers) + " ROWS=\n" + tenToALine(rows));
  dir.write("colpat.size", " <  4999>=NCOL\r\n <  4999>=NROW\r\n");
  runBlasm(dir);
}

struct Case {
  const char* program;
  const char* output;
  std::function<void(const WorkDir&)> prepare;
  int status;  // 43: the output must be read back and is refused at its open on `unit`
  int unit;
};

TEST(OutputPipe, AnOutputThatIsAPipeIsWrittenToItsReader) {
  if (!whyWaitsCannotBeWatched().empty()) GTEST_SKIP() << whyWaitsCannotBeWatched();
  const Case cases[] = {
      {"blasm", "struct.dat", copyExample, 0, 0},
      {"blasm", "genes.lst", copyExample, 0, 0},
      {"blasm", "const.dat", copyExample, 0, 0},  // written, never read back by blasm
      {"cofill", "override.lst", afterBlasm, 0, 0},
      {"mezur", "namesyn.lst", afterBlasm, 0, 0},
      {"ordix", "rowpat.dat", afterBlasm, 0, 0},
      {"ordix", "rowpat.dat", largePattern, 0, 0},
      {"cofill", "const.dat", afterBlasm, 43, 10},
      {"mezur", "const.dat", afterBlasm, 43, 3},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.program) + " " + c.output;
    WorkDir plain;
    c.prepare(plain);
    const RunResult want = runProgram(builtProgram(c.program), plain);
    ASSERT_EQ(want.exitStatus, 0) << what << want.err;

    WorkDir piped;
    c.prepare(piped);
    ASSERT_EQ(unlink(piped.pathOf(c.output).c_str()) == 0 || errno == ENOENT, true) << what;
    FifoReader reader(piped.pathOf(c.output), Arrival::kLate);
    RunLimits limits;
    limits.timeoutSeconds = kRunWaitSeconds;  // a program waiting on a pipe it holds itself
    const RunResult got = runProgram(builtProgram(c.program), piped, limits);
    ASSERT_FALSE(got.timedOut) << what << ": the run waits on the pipe";
    const std::string received = reader.received();
    EXPECT_EQ(got.exitStatus, c.status) << what << got.err;
    struct stat st;
    EXPECT_TRUE(lstat(piped.pathOf(c.output).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << what;
    if (c.status == 0) {
      EXPECT_EQ(got.out, want.out) << what;
      EXPECT_EQ(got.err, want.err) << what;
      EXPECT_EQ(received.size(), plain.read(c.output).size()) << what;
      EXPECT_TRUE(received == plain.read(c.output)) << what << ": the reader got other bytes";
    } else {
      EXPECT_EQ(firstLine(got.err),
                refusedAtOpenLine(c.unit, piped.pathOf(c.output)))
          << what;
      EXPECT_EQ(received, "") << what;
    }
  }
}

}  // namespace
