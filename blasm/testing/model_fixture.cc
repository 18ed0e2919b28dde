#include "model_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace blasm_testing {

namespace fs = std::filesystem;

WorkDir::WorkDir() {
  std::string tmpl = (fs::temp_directory_path() / "blasm-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = tmpl;
}

WorkDir::~WorkDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void WorkDir::write(const std::string& name, const std::vector<std::string>& lines) const {
  writeRaw(name, joinLines(lines));
}

void WorkDir::writeRaw(const std::string& name, const std::string& content) const {
  std::ofstream f(fs::path(path_) / name, std::ios::binary);
  f << content;
}

std::string WorkDir::read(const std::string& name) const {
  std::ifstream f(fs::path(path_) / name, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool WorkDir::exists(const std::string& name) const { return fs::exists(fs::path(path_) / name); }

namespace {
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

RunResult WorkDir::runBlasm() const {
  // Standard output and error go to files beside the working directory, not into it, so that
  // the files a run leaves behind are exactly the program's.
  const std::string outPath = path_ + ".out";
  const std::string errPath = path_ + ".err";
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(path_.c_str()) != 0) _exit(126);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, 0);
    execl(BLASM_BINARY, "blasm", static_cast<char*>(nullptr));
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  r.out = slurp(outPath);
  r.err = slurp(errPath);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return r;
}

std::vector<std::string> echoLines(const std::vector<std::string>& items) {
  constexpr size_t kWidth = 80;
  std::vector<std::string> lines;
  std::string line;  // empty: no line begun yet
  for (const std::string& item : items) {
    if (!line.empty() && line.size() + item.size() <= kWidth) {
      line += item;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A fresh line: one blank, then as much of the item as fits; longer items continue on
    // further lines, each with its blank.
    size_t pos = 0;
    while (item.size() - pos > kWidth - 1) {
      lines.push_back(" " + item.substr(pos, kWidth - 1));
      pos += kWidth - 1;
    }
    line = " " + item.substr(pos);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string field(const std::string& text, size_t length) {
  std::string f = text.substr(0, length);
  f.resize(length, ' ');
  return f;
}

std::string joinLines(const std::vector<std::string>& lines, const std::string& eol) {
  std::string s;
  for (const auto& l : lines) s += l + eol;
  return s;
}

std::string fileLines(const std::vector<std::string>& lines) { return joinLines(lines, "\r\n"); }

std::string lastLine(const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); }

std::vector<std::string> mapEcho(const std::string& name) { return echoLines({field(name, 479), " =map_file"}); }

std::vector<std::string> plainBlocks(int count) {
  std::vector<std::string> blocks;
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
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    const std::string name = entry.path().filename().string();
    if (name == "README.md") continue;
    if (name == "FILE_N1_.MOD")
      d.control = lines;
    else
      d.files[name] = lines;
  }
  return d;
}

void Description::writeTo(const WorkDir& dir) const {
  for (const auto& [name, lines] : files) dir.write(name, lines);
  dir.write("FILE_N1_.MOD", control);
}

}  // namespace blasm_testing
