/*
 * Helpers for translator tests, built around a WorkDir that wraps a temporary tools::testing
 * directory, writes input files into it, runs the built blasm binary there and turns each tools
 * run result into this layer's RunResult. The pipe and stream variants also pass back through
 * out-parameters whether the run was killed on its timeout. The free functions build the text that
 * tests compare against: console echo lines, padded fields, joined lines and expected files.
 * Description::example loads the bundled example files, tests edit them, and writeTo puts them
 * into a WorkDir before a run.
 */
#include "model_fixture.h"

#include "pipe_helpers.h"
#include "record_ops.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace blasm_testing {

namespace fs = std::filesystem;

void WorkDir::write(const std::string& name, const std::vector<std::string>& lines) const {
  // Uses joinLines' default eol, so every line, the last one too, ends in a single line feed.
  writeRaw(name, joinLines(lines));
}

void WorkDir::writeRaw(const std::string& name, const std::string& content) const { dir_.write(name, content); }

std::string WorkDir::read(const std::string& name) const { return dir_.exists(name) ? dir_.read(name) : ""; }

bool WorkDir::exists(const std::string& name) const { return dir_.exists(name); }

namespace {

// Copies the output, error text and exit status; the tools result's timeout flag is handed back
// separately by the callers that need it.
RunResult fromRun(const tools::testing::RunResult& run) {
  RunResult r;
  r.out = run.out;
  r.err = run.err;
  r.status = run.exitStatus;
  return r;
}

}  // namespace

RunResult WorkDir::runBlasm() const { return fromRun(tools::testing::runProgram(BLASM_BINARY, dir_)); }

RunResult WorkDir::runBlasmReadingFromPipe(const std::string& name, const std::string& content,
                                           tools::testing::Arrival writer, bool* timedOut) const {
  const tools::testing::RunResult run = tools::testing::runReadingFromPipe(BLASM_BINARY, dir_, name, content, writer);
  *timedOut = run.timedOut;
  return fromRun(run);
}

RunResult WorkDir::runBlasmReadingFromEndlessPipe(const std::string& name, const std::string& content,
                                                 bool* writerCutOff, bool* timedOut) const {
  // Removes whatever already sits at the name, so the writer sets up its end at that path without
  // an old file in the way.
  unlink(dir_.pathOf(name).c_str());
  tools::testing::EndlessFifoWriter writer(dir_.pathOf(name), content);
  tools::testing::RunLimits limits;
  limits.timeoutSeconds = tools::testing::kRunWaitSeconds;
  // The limits put a timeout on the run, because the writer never ends on its own.
  const tools::testing::RunResult run = tools::testing::runProgram(BLASM_BINARY, dir_, limits);
  *timedOut = run.timedOut;
  *writerCutOff = writer.endedByBrokenPipe();
  return fromRun(run);
}

RunResult WorkDir::runBlasmReadingFromStream(const std::string& name, tools::testing::Stream stream,
                                             const std::string& content, bool* timedOut) const {
  const tools::testing::RunResult run =
      tools::testing::runReadingFromStream(BLASM_BINARY, dir_, name, stream, content);
  *timedOut = run.timedOut;
  return fromRun(run);
}

std::vector<std::string> echoLines(const std::vector<std::string>& items) {
  std::vector<std::string> lines;
  std::istringstream text(tools::testing::consoleTextWrite(items));
  // Splits on line feeds; a final line feed adds no empty last line.
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string field(const std::string& text, size_t length) { return tools::testing::padded(text, length); }

std::string joinLines(const std::vector<std::string>& lines, const std::string& eol) {
  std::string s;
  for (const auto& l : lines) s += l + eol;
  return s;
}

std::string fileLines(const std::vector<std::string>& lines) { return tools::testing::fileLines(lines); }

// The search starts before the final character, so a trailing line feed is passed over: for
// "a\nb\n" (size 4) it finds the line feed at 1 and returns "b\n". Without an earlier line feed,
// npos + 1 wraps to 0 and the whole text comes back.
std::string lastLine(const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); }

attrlist::PackedList parsedRecord(const std::string& text) {
  attrlist::PackedList list;
  blasm::parseRecordLine(attrlist::Field(text), list);
  return list;
}

std::string expectedFile(const std::string& name) {
  std::ifstream f(fs::path(BLASM_EXPECTED_DIR) / name, std::ios::binary);
  std::ostringstream content;
  content << f.rdbuf();
  return content.str();
}

// The map name is padded to a 479-character field, followed by the " =map_file" item.
std::vector<std::string> mapEcho(const std::string& name) { return echoLines({field(name, 479), " =map_file"}); }

std::vector<std::string> plainBlocks(int count) {
  std::vector<std::string> blocks;
  // Numbers run from 1 to count, so a count of zero or less gives no blocks.
  for (int k = 1; k <= count; ++k) blocks.push_back("'<NAME(b" + std::to_string(k) + "),MAP(map2.txt)>'");
  return blocks;
}

Description Description::example() {
  Description d;
  const fs::path dir = BLASM_EXAMPLE_DIR;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream f(entry.path(), std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(f, line)) {
      // Drops a trailing carriage return, so CR LF and LF example files load as the same lines.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    const std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    // The control file goes to control rather than files; the map keeps the other files sorted by
    // name whatever order the directory gives.
    if (name == "FILE_N1_.MOD")
      d.control = lines;
    else
      d.files[name] = lines;
  }
  return d;
}

void Description::writeTo(const WorkDir& dir) const {
  for (const auto& [name, lines] : files) dir.write(name, lines);
  // The control file is written last, after every file it names.
  dir.write("FILE_N1_.MOD", control);
}

}  // namespace blasm_testing
