// Running a built tool in a working directory of its own, for the end-to-end tests: the tool
// reads and writes files there, and the test compares them and the tool's console output byte
// for byte with expected contents.
#ifndef TESTING_PROGRAM_RUN_H_
#define TESTING_PROGRAM_RUN_H_

#include <sys/resource.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pipe_helpers.h"
#include "wait_bound.h"

namespace tools::testing {

/// What a finished run left: exit status (or -1 after a signal), console output and error output.
struct RunResult {
  int exitStatus = -1;
  int signal = 0;
  bool timedOut = false;     ///< the run was killed by one of its time limits (CPU or wall clock)
  bool outOfCpuTime = false;  ///< of those, by its CPU-time limit: the run computed without end
  double cpuSeconds = 0;     ///< CPU time the program and the children it waited for used
  std::string out;
  std::string err;
};

/// CPU time a run gets unless its limits say otherwise: far more than any test's run needs, even
/// in a checking build, yet a loop ends within a minute of CPU time however busy the machine is.
constexpr int kRunCpuSeconds = 60;
/// Limits a run may be given; a negative value leaves the limit as inherited.
/// A run is bounded by CPU time, which load does not stretch: load alone never ends a run.
struct RunLimits {
  long long fileSizeBytes = -1;      ///< largest file size the tool may write (RLIMIT_FSIZE)
  long long addressSpaceBytes = -1;  ///< largest memory the tool may map (RLIMIT_AS)
  int timeoutSeconds = -1;           ///< wall-clock time after which the run and all it started are
                                     ///< killed and the run reported timed out: catches a run that
                                     ///< waits; give it minutes. Negative: `kRunWaitSeconds`, after
                                     ///< which the test fails naming the program
  int cpuSeconds = kRunCpuSeconds;   ///< CPU time of the program and of each process it starts
                                     ///< (RLIMIT_CPU, inherited): catches a loop
  bool closedStandardInput = false;  ///< start the program with descriptor 0 closed, not empty
};

/// In a child about to start a program: bounds the CPU time of the program and of each process it
/// starts (RLIMIT_CPU is inherited) to `seconds`, so that a loop ends with SIGXCPU, leaving no core
/// file; a program that ignores SIGXCPU is killed a little later. Negative: as inherited.
void limitCpuTime(int seconds);
/// True when a run given `cpuSeconds` of CPU time that ended by `signal` after `usedSeconds` of
/// CPU time was ended by that limit.
bool endedByCpuLimit(int signal, double usedSeconds, int cpuSeconds);
/// CPU time, in seconds, that a finished child's resource usage records.
double cpuSecondsOf(const struct rusage& usage);

/// A fresh working directory (see makeTempDir: its path is canonical), removed with everything in
/// it when the object goes.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::string& path() const { return path_; }
  std::string pathOf(std::string_view name) const;
  /// Writes `content` to the file `name` (created or replaced).
  void write(std::string_view name, std::string_view content) const;
  /// The whole content of the file `name`; fails the test when it cannot be read.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  /// Names of every entry of the directory, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

/// Where a run's standard output and standard error go.
enum class Console {
  kPipes,       ///< pipes read while the program runs: a file-size limit bounds only its files
  kFiles,       ///< unnamed files read once it has ended: held to a file-size limit like any file
  kReaderGone,  ///< standard output a pipe whose reader has gone before the program starts (its
                ///< first write fails), standard error a pipe
};

/// How a run starts, besides the program and its working directory.
struct Launch {
  std::vector<std::string> arguments;  ///< the program's arguments
  RunLimits limits;
  Console console = Console::kPipes;
  bool errorsWithOutput = false;  ///< standard error goes where standard output goes (into `out`)
  /// Signals ignored as the program starts (as `nohup` or a shell's background job starts it);
  /// every other signal starts at its default and unblocked, whatever the test runner left.
  std::vector<int> ignoredSignals;
  /// Run in the child just before the program starts (a change of user, tracing); it may end the
  /// child with `_exit`.
  std::function<void()> lastStep;
};

/// Runs `program` (a path) in the directory `dir` ("" for this process's working directory) as
/// `launch` says, standard input empty (or closed), and waits for it under its limits. Every run
/// of the test support starts and waits here.
RunResult runProgram(const std::string& program, const std::string& dir, const Launch& launch);
/// Runs `program` with no arguments in `dir` under `limits`.
RunResult runProgram(const std::string& program, const WorkDir& dir, const RunLimits& limits = {});

/// In a child process just forked: sets it up as `launch` says, with `out` and `err` as its
/// standard output and error, and starts `program` in its place; ends with status 126 where a
/// step fails and 127 where the program cannot start.
[[noreturn]] void becomeProgram(const std::string& program, const std::string& dir, const Launch& launch, int out,
                                int err);

/// A new file with no name (it goes with its last descriptor), for a program's console output.
int unnamedFile();
/// The whole content of the open file `fd`, read from its start.
std::string contentOf(int fd);

/// Runs `program` in `dir` with its input `name` a named pipe that a writer, arriving as
/// `writer` says, fills with `content` and then closes; a run still going after
/// `kRunWaitSeconds`, or past its CPU time, is killed and reported as timed out.
RunResult runReadingFromPipe(const std::string& program, const WorkDir& dir, std::string_view name,
                             const std::string& content, Arrival writer = Arrival::kAtOnce);

/// One feed of a program's input from a named pipe, and the status the run must end with.
struct PipeFeed {
  const char* what;    ///< for messages
  std::string stream;  ///< what the writer sends
  Arrival writer;      ///< when the writer comes
  int status;
};
/// Runs `program` once for each feed in a fresh directory that `fixture` fills, with its input
/// `name` a named pipe fed as the feed says. Checks that no run waits on the pipe after its
/// writer has gone and that each ends with its feed's status, then hands the feed, the run and
/// its directory to `check`. A late writer where this process cannot watch the program's waits
/// is passed over, and the test skipped naming why once the other feeds have run.
void runEachPipeFeed(const std::string& program, void (*fixture)(const WorkDir&), std::string_view name,
                     const std::vector<PipeFeed>& feeds,
                     const std::function<void(const PipeFeed&, const RunResult&, const WorkDir&)>& check);
/// The diagnostic line (with its line end) of a read that met the end of the file (24).
std::string endOfFileLine(int unit, const std::string& path);

/// What stands at an input's name in `runReadingFromStream`: a named pipe that a writer fills
/// and closes, or a link to a device (empty, or a stream of zero bytes that never ends).
enum class Stream { kPipe, kNullDevice, kZeroDevice };
/// Its name in test messages.
const char* streamName(Stream stream);

/// Runs `program` in `dir` with its input `name` replaced by `stream` (a pipe is filled with
/// `content`); a run still going after `kRunWaitSeconds`, or past its CPU time, is killed and
/// reported as timed out.
RunResult runReadingFromStream(const std::string& program, const WorkDir& dir, std::string_view name, Stream stream,
                               const std::string& content);
/// True when `name` in `dir` is still what `runReadingFromStream` put there: the same kind of
/// file (a named pipe, or a link to the device), not a regular file written in its place.
bool streamStillThere(const WorkDir& dir, std::string_view name, Stream stream);
/// The diagnostic line (with its line end) of a file the layer refuses at its open (43).
std::string refusedAtOpenLine(int unit, const std::string& path);
/// Checks a run given `stream` as `name` that must end at its open with diagnostic 43 for `unit`:
/// no wait, status 43, the one line on standard error, the pipe or link left in its place.
void expectRefusedAtOpen(const RunResult& r, const WorkDir& dir, std::string_view name, int unit, Stream stream);
/// Rewrites the quoted name `'name'` of the control file `control` in `dir` as `'name<NUL>x'`.
void putNulIntoQuotedName(const WorkDir& dir, std::string_view control, const std::string& name);
/// Gives `name` in `dir` to another user (owner 4242, group 4343) with mode 0640, for a rewrite
/// that must leave it theirs; "" when done, else why it cannot be (not root, or a root that may not
/// give a file away), for the test's skip.
std::string giveToAnotherUser(const WorkDir& dir, std::string_view name);
/// Checks that `name` in `dir` is still the other user's as `giveToAnotherUser` left it: owner,
/// group and mode.
void expectStillTheOtherUsers(const WorkDir& dir, std::string_view name);
/// Names the pipe `shared` in place of `first` and `second` in the control files (FILE_N1_.MOD,
/// FILE_N3_.MOD) of `dir` that name either: one pipe named for two inputs.
void nameOnePipeTwice(const WorkDir& dir, const std::string& first, const std::string& second);
/// Checks a run whose name `name<NUL>x` must be refused at its open with 43 for `unit`: status 43
/// and the one line on standard error, the NUL shown as the two characters "\0".
void expectNulNameRefused(const RunResult& r, const WorkDir& dir, const std::string& name, int unit);

/// The path of a built program: `$TOOLCHAIN_BIN_DIR/name` when the variable is set, else `fallback`.
std::string programPath(const std::string& name, const std::string& fallback);

/// The console lines of one free-format write of the given text items, each written at its full
/// length (lines of at most 80 characters, one blank before a text that starts a line, a text that
/// does not fit on a started line begins a new one, a longer text is cut into 79-character pieces),
/// each line ended by a line feed.
std::string consoleTextWrite(const std::vector<std::string>& items);
/// `text` padded with blanks (or cut) to `length` characters.
std::string padded(std::string_view text, size_t length);
/// Length of a file name item as the tools hold it, and so echo it.
constexpr size_t kNameLength = 479;
/// The console lines of the echo of a file name item.
std::string nameEcho(std::string_view name);
/// The console lines of the echo of a file name item and the flag word held at the same length.
std::string nameEcho(std::string_view name, std::string_view flag);
/// The first line of `text` with its line feed; empty when `text` has no line feed.
std::string firstLine(const std::string& text);

/// Joins lines with the CR LF ending every record written to a file.
std::string fileLines(const std::vector<std::string>& lines);

}  // namespace tools::testing

#endif  // TESTING_PROGRAM_RUN_H_
