// A model-run program for the fitter's tests. It takes no arguments; its settings come from
// "stub.cfg" in the working directory, one "key value..." line each:
//   candidate <file>   the candidate file to read (required)
//   output <file>      the model output file to write (required)
//   mode identity|linear
//       identity: one output value per parameter, equal to it (optimum: the reference itself);
//       linear:   parameters a, b give the five outputs a + b*t for t = 0..4.
//   names <n1> <n2>... the parameter names the candidate file must carry (optional)
//   fault none|nowrite|nowrite-even|short|exit3|abort|longheader|devzero
//       nowrite: write no output; nowrite-even: write no output on every second run (the
//       second, fourth, ... line of the log); short: one value fewer; exit3: write, then exit
//       with status 3; abort: abort before writing; longheader: header line 2 is 600 characters;
//       devzero: make the output file a symbolic link to /dev/zero instead of writing it.
//   width <n>          write the first value padded with leading zeros to n characters
// Every run appends the received values to "stub_calls.log" and copies the candidate file to
// "last_candidate.txt". A candidate file that breaks the format is described in
// "stub_errors.txt" and the program exits with status 2 without writing output.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kTerminator[] = "0.0\t'<i(++++)>'";

struct Settings {
  std::string candidate;
  std::string output;
  std::string mode = "identity";
  std::vector<std::string> names;
  bool checkNames = false;
  std::string fault = "none";
  size_t width = 0;
};

struct Candidate {
  std::vector<std::string> texts;
  std::vector<double> values;
  std::vector<std::string> names;
};

[[noreturn]] void fail(const std::string& what) {
  std::ofstream errors("stub_errors.txt", std::ios::app);
  errors << what << '\n';
  std::exit(2);
}

Settings readSettings() {
  std::ifstream in("stub.cfg");
  if (!in) fail("no stub.cfg");
  Settings settings;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    if (key == "candidate") words >> settings.candidate;
    else if (key == "output") words >> settings.output;
    else if (key == "mode") words >> settings.mode;
    else if (key == "fault") words >> settings.fault;
    else if (key == "width") words >> settings.width;
    else if (key == "names") {
      settings.checkNames = true;
      for (std::string name; words >> name;) settings.names.push_back(name);
    } else {
      fail("unknown setting " + key);
    }
  }
  if (settings.candidate.empty() || settings.output.empty()) fail("stub.cfg lacks a file");
  return settings;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot open candidate file " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double strictNumber(const std::string& text, int line) {
  if (text.empty()) fail("line " + std::to_string(line) + ": empty value");
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno != 0) fail("line " + std::to_string(line) + ": bad value " + text);
  return value;
}

// Lines "value TAB name" and then exactly the terminator line, every line ended by a line feed.
Candidate parseCandidate(const std::string& text) {
  if (text.empty() || text.back() != '\n') fail("candidate file does not end with a line feed");
  Candidate candidate;
  size_t from = 0;
  for (int line = 1; from < text.size(); ++line) {
    size_t end = text.find('\n', from);
    std::string content = text.substr(from, end - from);
    from = end + 1;
    if (content == kTerminator) {
      if (from != text.size()) fail("text after the terminator line");
      return candidate;
    }
    size_t tab = content.find('\t');
    if (tab == std::string::npos) fail("line " + std::to_string(line) + ": no TAB");
    std::string value = content.substr(0, tab);
    candidate.texts.push_back(value);
    candidate.values.push_back(strictNumber(value, line));
    candidate.names.push_back(content.substr(tab + 1));
  }
  fail("no terminator line");
}

std::vector<double> outputs(const Settings& settings, const Candidate& candidate) {
  if (settings.mode == "identity") return candidate.values;
  if (settings.mode == "linear") {
    if (candidate.values.size() != 2) fail("linear mode needs two parameters");
    std::vector<double> values;
    for (int t = 0; t <= 4; ++t) values.push_back(candidate.values[0] + candidate.values[1] * t);
    return values;
  }
  fail("unknown mode " + settings.mode);
}

// Appends the run to the log; returns how many runs the log holds now.
size_t logRun(const Candidate& candidate, const std::string& text) {
  {
    std::ofstream log("stub_calls.log", std::ios::app);
    for (size_t i = 0; i < candidate.texts.size(); ++i) log << (i ? " " : "") << candidate.texts[i];
    log << '\n';
  }
  std::ofstream copy("last_candidate.txt", std::ios::binary | std::ios::trunc);
  copy << text;
  std::ifstream log("stub_calls.log");
  return size_t(std::count(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>(), '\n'));
}

void writeOutput(const Settings& settings, std::vector<double> values) {
  if (settings.fault == "short" && !values.empty()) values.pop_back();
  FILE* out = std::fopen(settings.output.c_str(), "w");
  if (!out) fail("cannot write " + settings.output);
  std::fprintf(out, "stub header 1\n");
  if (settings.fault == "longheader") {
    std::fprintf(out, "%s\n", std::string(600, 'x').c_str());
  } else {
    std::fprintf(out, "stub header 2\n");
  }
  std::fprintf(out, "stub header 3\nstub header 4\n");
  for (size_t i = 0; i < values.size(); ++i) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.17g", values[i]);
    // Leading zeros after the sign keep the value: "-0002" is -2.
    const bool sign = text[0] == '-';
    if (i == 0 && settings.width > size_t(length)) {
      if (sign) std::fputc('-', out);
      for (size_t z = size_t(length); z < settings.width; ++z) std::fputc('0', out);
      std::fprintf(out, "%s\n", text + (sign ? 1 : 0));
    } else {
      std::fprintf(out, "%s\n", text);
    }
  }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  // The fitter starts its model with an empty argument 0 and nothing else.
  if (argc != 1 || argv[0][0] != '\0') fail("started with arguments");
  Settings settings = readSettings();
  std::string text = readWhole(settings.candidate);
  Candidate candidate = parseCandidate(text);
  if (settings.checkNames && candidate.names != settings.names) fail("unexpected names");
  const size_t runs = logRun(candidate, text);
  if (settings.fault == "abort") std::abort();
  if (settings.fault == "nowrite") return 0;
  if (settings.fault == "nowrite-even" && runs % 2 == 0) return 0;
  if (settings.fault == "devzero") {
    std::remove(settings.output.c_str());
    if (symlink("/dev/zero", settings.output.c_str()) != 0) fail("cannot link " + settings.output);
    return 0;
  }
  writeOutput(settings, outputs(settings, candidate));
  return settings.fault == "exit3" ? 3 : 0;
}
