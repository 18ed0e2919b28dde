// Test support for the translator: a fresh working directory that holds a model description,
// a run of the built `blasm` program in it, and the expected shapes of console echo lines.
#ifndef BLASM_TESTING_MODEL_FIXTURE_H_
#define BLASM_TESTING_MODEL_FIXTURE_H_

#include <map>
#include <string>
#include <vector>

#include "attr_list.h"
#include "program_run.h"

namespace blasm_testing {

/// What one program run left behind.
struct RunResult {
  std::string out;  ///< standard output
  std::string err;  ///< standard error
  int status = -1;  ///< exit status (-1 when the program did not exit normally)
};

/// A temporary working directory, removed with everything in it when the object goes.
class WorkDir {
 public:
  const std::string& path() const { return dir_.path(); }
  /// Writes `lines` to `name`, each ended by a line feed.
  void write(const std::string& name, const std::vector<std::string>& lines) const;
  /// Writes `content` to `name` exactly as given.
  void writeRaw(const std::string& name, const std::string& content) const;
  /// The file's bytes; empty when it does not exist.
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  /// Runs the built `blasm` program in this directory.
  RunResult runBlasm() const;
  /// Runs `blasm` with the file `name` a named pipe that a writer, arriving as `writer` says,
  /// fills with `content` and closes; `timedOut` when it had to be killed.
  RunResult runBlasmReadingFromPipe(const std::string& name, const std::string& content,
                                    tools::testing::Arrival writer, bool* timedOut) const;
  /// Runs `blasm` with the file `name` a named pipe whose writer writes `content` and then the
  /// same filler line for ever; `writerCutOff` when the writer ended by the broken pipe (blasm read
  /// from the pipe and closed it), `timedOut` when blasm had to be killed.
  RunResult runBlasmReadingFromEndlessPipe(const std::string& name, const std::string& content,
                                           bool* writerCutOff, bool* timedOut) const;
  /// Runs `blasm` with the file `name` replaced by `stream` (a pipe filled with `content`);
  /// `timedOut` when it had to be killed.
  RunResult runBlasmReadingFromStream(const std::string& name, tools::testing::Stream stream,
                                      const std::string& content, bool* timedOut) const;
  /// True when `name` is still the pipe or device link the run was given.
  bool streamStillThere(const std::string& name, tools::testing::Stream stream) const {
    return tools::testing::streamStillThere(dir_, name, stream);
  }

 private:
  tools::testing::WorkDir dir_;
};

/// The lines of one free-format console write of text items, each given at its declared length:
/// one blank before a text that begins a line, at most 80 columns, a text that does not fit the
/// rest of a line starts a new one, a text longer than a fresh line is cut into 79-column pieces.
std::vector<std::string> echoLines(const std::vector<std::string>& items);
/// `text` padded with blanks (or cut) to `length` characters.
std::string field(const std::string& text, size_t length);
/// Joins lines, each ended by `eol`.
std::string joinLines(const std::vector<std::string>& lines, const std::string& eol = "\n");
/// Joins lines as a file the programs write them: each ended by CR LF.
std::string fileLines(const std::vector<std::string>& lines);
/// The last line of a console output, with its line feed.
std::string lastLine(const std::string& out);
/// The console lines the block loop writes when it opens the gene map file `name`.
std::vector<std::string> mapEcho(const std::string& name);
/// The record of `text` parsed from its first "<", as the translator parses a record line.
attrlist::PackedList parsedRecord(const std::string& text);
/// The expected file `name` of the bundled example's run (kept beside the test support).
std::string expectedFile(const std::string& name);
/// Block-list records "<NAME(b1),MAP(map2.txt)>" to "<NAME(b<count>),MAP(map2.txt)>", each quoted.
std::vector<std::string> plainBlocks(int count);

/// A small but complete model description: every file of the first control file exists, so the
/// run reaches the end of the block loop. Tests change single files before they write it out.
struct Description {
  std::map<std::string, std::vector<std::string>> files;
  /// Items of the records of "FILE_N1_.MOD", one string (a line) per record.
  std::vector<std::string> control;

  /// The neutral example: three blocks, a template, a library, two gene map and two template files.
  static Description example();
  /// Writes every file into `dir`.
  void writeTo(const WorkDir& dir) const;
};

}  // namespace blasm_testing

#endif  // BLASM_TESTING_MODEL_FIXTURE_H_
