// The road of the bundled example: blasm writes the model files, cofill merges the override
// values into the constants file, and mezur rescales it by the units factor. Each program must
// accept what the one before it wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "example_fixture.h"
#include "program_run.h"

namespace {

using tools::testing::runProgram;
using tools::testing::WorkDir;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// A constants file's value lines: the value and the quoted record.
struct Constant {
  double value;
  std::string record;
};

std::vector<Constant> constants(const std::string& text) {
  std::vector<Constant> out;
  for (const std::string& l : lines(text)) {
    if (l.find("CONSTANTS") != std::string::npos) break;
    out.push_back({std::strtod(l.c_str(), nullptr), l.substr(l.find('\''))});
  }
  return out;
}

// The numbers after a label line of the structure file, up to the next label.
std::vector<int> structureList(const std::string& text, const std::string& label) {
  std::vector<int> out;
  bool in = false;
  for (const std::string& l : lines(text)) {
    if (l.find('=') != std::string::npos) {
      in = l == label;
      continue;
    }
    if (!in) continue;
    std::istringstream numbers(l);
    for (int n; numbers >> n;) out.push_back(n);
  }
  return out;
}

void runStep(const char* program, const WorkDir& dir) {
  const tools::testing::RunResult r = runProgram(program, dir);
  ASSERT_EQ(r.exitStatus, 0) << program << "\n" << r.out << r.err;
  ASSERT_EQ(r.err, "") << program;
}

TEST(Road, CofillAndMezurTakeWhatBlasmWrote) {
  WorkDir dir;
  tools::testing::copyExample(dir);
  // A units factor of 2 so that the rescaling shows.
  dir.write("marker.txt", "++++\neeee\ntime 100.0 factor 2.0 print 0.5\n");
  runStep(BLASM_BINARY, dir);
  const std::vector<std::string> runpar = lines(dir.read("runpar.dat"));
  ASSERT_EQ(runpar.size(), 7u);
  ASSERT_EQ(runpar[6], " <    2.0000>=mezur");
  // The extended run parameters: blasm's, with the sparsity pattern's size as lines 4 and 5.
  std::string extended;
  for (size_t i = 0; i < runpar.size(); ++i) {
    if (i == 3) extended += dir.read("colpat.size");
    extended += runpar[i] + "\r\n";
  }
  dir.write("runpar.ext", extended);
  const std::vector<Constant> written = constants(dir.read("const.dat"));
  runStep(COFILL_BINARY, dir);
  const std::vector<Constant> merged = constants(dir.read("const.dat"));
  runStep(MEZUR_BINARY, dir);
  const std::vector<Constant> rescaled = constants(dir.read("const.dat"));

  ASSERT_EQ(written.size(), 17u);
  ASSERT_EQ(merged.size(), written.size());
  ASSERT_EQ(rescaled.size(), written.size());
  // cofill: the override values where the records fit, the written values elsewhere.
  int overridden = 0;
  for (size_t j = 0; j < written.size(); ++j) {
    EXPECT_EQ(merged[j].record, written[j].record) << j;
    double expected = written[j].value;
    if (written[j].record.find("KIND(k1)") != std::string::npos) expected = 0.25;
    if (written[j].record.find("KIND(k3)") != std::string::npos) expected = 4.0;
    overridden += expected != written[j].value ? 1 : 0;
    EXPECT_EQ(merged[j].value, expected) << written[j].record;
  }
  EXPECT_EQ(overridden, 6);
  // mezur: both block types of the example divide each block's first constant by the factor.
  const std::vector<int> metka = structureList(dir.read("struct.dat"), " METKA=");
  const std::vector<int> kpc = structureList(dir.read("struct.dat"), " KPC=");
  ASSERT_EQ(kpc.size(), metka.size() + 1);
  std::vector<double> expected;
  for (const Constant& c : merged) expected.push_back(c.value);
  for (size_t i = 0; i < metka.size(); ++i) {
    ASSERT_TRUE(metka[i] == 1 || metka[i] == 2) << i;
    if (kpc[i + 1] > kpc[i]) expected[static_cast<size_t>(kpc[i])] /= 2.0;
  }
  for (size_t j = 0; j < rescaled.size(); ++j) {
    EXPECT_EQ(rescaled[j].value, expected[j]) << rescaled[j].record;
    EXPECT_EQ(rescaled[j].record, merged[j].record);
  }
}

}  // namespace
