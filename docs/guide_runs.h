// The worked runs of the blasm page as checkable cases. A fenced block opened with
// "```blasm-input <file> [<run>]" gives a file of the description ("run" names the run it belongs
// to; without it the file belongs to every run of the page), and one opened with
// "```blasm-output <file> <run>" gives a file as that run must write it. Each run starts from a copy
// of the bundled example model, writes its input files over it, runs the built `blasm` and compares.
// A run that must fail states it with "```blasm-console <run> <status>": the last lines `blasm`
// writes on the console (blank lines and trailing blanks aside) and its exit status.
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

/// One run: the files written into the copy of the example before it and those it must write,
/// or the end of the console and the exit status it must end with.
struct GuideRun {
  std::string label;
  std::vector<GuideFile> inputs;
  std::vector<GuideFile> outputs;
  int status = 0;
  GuideFile console;  ///< Its text is empty unless the page states the console's last lines.
};

/// The runs of the Markdown text, in the order their labels first appear; files without a run
/// label go into every run. Every block that cannot be read (no file name, an output without a
/// run, a console without a status, an unclosed fence) and every run that states neither an
/// output nor a console is added to `problems`.
std::vector<GuideRun> readRuns(const std::string& markdown, std::vector<std::string>& problems);

/// Runs `blasm` (a path) on a copy of `exampleDir` with the run's inputs written over it and
/// returns one message per output that differs (line ends aside), for a status other than the
/// run's and for a console that does not end as stated; an empty list means the guide shows what
/// the program does.
std::vector<std::string> checkRun(const GuideRun& run, const std::string& blasm, const std::string& exampleDir);

}  // namespace guide

#endif  // DOCS_GUIDE_RUNS_H_
