#include "program_lookup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "program_run.h"

namespace tools {
namespace {

// Runs in a fresh working directory with PATH set as a case asks; both restored afterwards.
class ProgramLookupTest : public ::testing::Test {
 protected:
  ProgramLookupTest() {
    char here[4096];
    if (getcwd(here, sizeof here)) home_ = here;
    const char* path = std::getenv("PATH");
    hadPath_ = path != nullptr;
    if (path) oldPath_ = path;
    EXPECT_EQ(chdir(dir_.path().c_str()), 0);
  }
  ~ProgramLookupTest() override {
    if (hadPath_) setenv("PATH", oldPath_.c_str(), 1);
    else unsetenv("PATH");
    EXPECT_EQ(chdir(home_.c_str()), 0);
  }
  // A file `name` (relative to the working directory) with the given permissions.
  void file(const std::string& name, mode_t mode) {
    dir_.write(name, "#!/bin/sh\n");
    ASSERT_EQ(chmod(dir_.pathOf(name).c_str(), mode), 0);
  }
  std::string at(const std::string& name) const { return dir_.pathOf(name); }

  testing::WorkDir dir_;
  std::string home_, oldPath_;
  bool hadPath_ = false;
};

TEST_F(ProgramLookupTest, WorkingDirectoryFirstThenPath) {
  ASSERT_EQ(mkdir(at("a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("adir").c_str(), 0755), 0);
  file("here", 0755);           // in the working directory and along PATH
  file("a/here", 0755);
  file("plain", 0644);          // in the working directory, not executable: still the one taken
  file("b/plain", 0755);
  file("a/onpath", 0644);       // the first of PATH's is not executable: the next one is taken
  file("b/onpath", 0755);
  file("b/adir", 0755);         // a directory of that name here is no program
  file("b/middle", 0755);       // only in the entry that is neither the first nor the last
  file("c/last", 0755);
  file("a/unrunnable", 0644);   // along PATH, never with the run bit
  file("sub/model", 0755);
  setenv("PATH", (at("a") + ":" + at("b") + ":" + at("c")).c_str(), 1);
  const struct Case {
    std::string name, found;
  } cases[] = {
      {"here", "./here"},
      {"plain", "./plain"},
      {"onpath", at("b/onpath")},
      {"adir", at("b/adir")},
      {"middle", at("b/middle")},
      {"last", at("c/last")},
      {"unrunnable", ""},
      {"nowhere", ""},
      {std::string("here\0x", 6), ""},  // never cut into "here"
      {"sub/model", "sub/model"},  // a slash: as it stands, found or not
      {"./nowhere", "./nowhere"},
      {at("here"), at("here")},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(locateProgram(c.name), c.found) << c.name;
}

TEST_F(ProgramLookupTest, ExistsTellsNotFoundFromNotExecutable) {
  ASSERT_EQ(mkdir(at("a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("c").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(at("adir").c_str(), 0755), 0);
  file("plain", 0644);
  file("b/unrunnable", 0644);   // in the middle entry of PATH only, without the run bit
  file("c/last", 0755);
  ASSERT_EQ(symlink("no-such-target", at("dangling").c_str()), 0);
  setenv("PATH", (at("a") + ":" + at("b") + ":" + at("c")).c_str(), 1);
  const struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {"plain", true},       {"unrunnable", true}, {"last", true},       {"adir", true},
      {"./plain", true},     {at("plain"), true},  {"sub/plain", false}, {"nowhere", false},
      {"./nowhere", false},  {"dangling", false},  {"", false},
      {std::string("plain\0x", 7), false},
  };
  for (const Case& c : cases) EXPECT_EQ(programExists(c.name), c.exists) << c.name;
}

TEST_F(ProgramLookupTest, PathNotSetSearchesTheDefaultDirectories) {
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(locateProgram("sh"), "");
  unsetenv("PATH");
  const std::string shell = locateProgram("sh");
  EXPECT_TRUE(shell == "/bin/sh" || shell == "/usr/bin/sh") << shell;
}

}  // namespace
}  // namespace tools
