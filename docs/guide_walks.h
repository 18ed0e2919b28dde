// A page's walk-through as a checkable sequence. The page's fenced blocks, in written order, are
// the steps of one walk in one fresh working directory:
//   "```walk-file <name>"     the file as the reader writes it (created or replaced);
//   "```walk-run [<status>]"  command lines the reader types, run by /bin/sh with the tool chain's
//                             programs first on PATH; the last command's exit status must be
//                             <status> (0 when not given);
//   "```walk-console"         the last lines the run before it wrote on its console (standard
//                             output, then standard error; blank lines and trailing blanks aside);
//   "```walk-output <name>"   the file as the runs so far have left it, whole (line ends and
//                             trailing blanks aside);
//   "```walk-near <name>"     lines of the file, in order and with others between them allowed,
//                             whose numbers agree with the file's to within 1 % (the results of a
//                             search that draws random directions differ a little from run to run).
// So every step the page shows is one the reader can take, and every result it shows is what the
// programs give.
#ifndef DOCS_GUIDE_WALKS_H_
#define DOCS_GUIDE_WALKS_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace guide {

/// One step of a walk: a fenced block of the page.
struct WalkStep {
  enum class Kind { kFile, kRun, kConsole, kOutput, kNear };
  Kind kind = Kind::kFile;
  int line = 0;       ///< the line of the Markdown file the block opens on
  std::string name;   ///< the file a file or output step is about
  int status = 0;     ///< the exit status a run must end with
  std::string text;   ///< the block's lines, each ended by a line feed
};

/// The walk's steps in written order. Every block that cannot be read (a kind it does not know,
/// a file step without its name, a status that is no number, an unclosed fence, a console or output
/// before any run) is added to `problems`.
std::vector<WalkStep> readWalk(const std::string& markdown, std::vector<std::string>& problems);

/// Says, before a run step, why the walk cannot go on here (empty: it can).
using WalkGuard = std::function<std::string(const WalkStep&)>;

/// Takes the steps in a fresh working directory, with `programs` (name -> path of the built
/// program) reachable by name, and returns one message per step the programs do not bear out;
/// a run that ends with another status ends the walk there. An empty list means every step works
/// as the page shows it. Before each run `guard`, when given, may stop the walk: `stopped` then
/// holds its reason, and the steps before were checked.
std::vector<std::string> checkWalk(const std::vector<WalkStep>& steps,
                                   const std::map<std::string, std::string>& programs,
                                   const WalkGuard& guard = {}, std::string* stopped = nullptr);

/// True when `shown` stands for `written`: the same text, the numbers in it within 1 % of each
/// other (or within 1e-9 of each other near zero).
bool nearlyEqualLine(const std::string& shown, const std::string& written);

}  // namespace guide

#endif  // DOCS_GUIDE_WALKS_H_
