// The worked runs of the blasm page as checkable cases. A fenced block opened with
// "```blasm-input <file> [<run>]" gives a file of the description ("run" names the run it belongs
// to; without it the file belongs to every run of the page), and one opened with
// "```blasm-output <file> <run>" gives a file as that run must write it. Each run starts from a copy
// of the bundled example model, writes its input files over it, runs the built `blasm` and compares.
#ifndef DOCS_GUIDE_RUNS_H_
#define DOCS_GUIDE_RUNS_H_

#include <string>
#include <vector>

namespace guide {

/// One fenced file of the page: its name, its text (lines ended by line feeds) and the line of the
/// Markdown file the block opens on.
struct GuideFile {
  int line = 0;
  std::string name;
  std::string text;
};

/// One run: the files written into the copy of the example before it and those it must write.
struct GuideRun {
  std::string label;
  std::vector<GuideFile> inputs;
  std::vector<GuideFile> outputs;
};

/// The runs of the Markdown text, in the order their labels first appear; files without a run
/// label go into every run. Every block that cannot be read (no file name, an output without a
/// run, an unclosed fence) and every run without an output is added to `problems`.
std::vector<GuideRun> readRuns(const std::string& markdown, std::vector<std::string>& problems);

/// Runs `blasm` (a path) on a copy of `exampleDir` with the run's inputs written over it and
/// returns one message per output that differs (line ends aside) and for a status other than 0;
/// an empty list means the guide shows what the program writes.
std::vector<std::string> checkRun(const GuideRun& run, const std::string& blasm, const std::string& exampleDir);

}  // namespace guide

#endif  // DOCS_GUIDE_RUNS_H_
