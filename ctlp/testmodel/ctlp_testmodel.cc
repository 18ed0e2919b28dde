// A model-run program for the tests and the example of ctlp. It is no model simulator: it reads
// the two control-value files that ctlp writes, checks their form strictly, and writes a result
// file whose rows hold simple functions of the control values at the requested times.
//
// Files (in the working directory): "file_n5_.mod" lines 2, 3 and 6 name the control-value files
// and the result file (between apostrophes); lines 4 and 5 name the products and constants files
// of the model (a convention of this program only).
//
// The value of products-file line k at time t (one column per line, in file order):
//   a line with U(ctlp)      the control variable declared there: the value of its last point at
//                            or before t (its first point before that; the line's number when the
//                            variable has no points);
//   a line with SRC(name)    the same for the name `name` (a control variable, or else the number
//                            of the products or constants line with that NAME), squared distance
//                            to c when the line also holds SQDEV(c);
//   a line with DECAY(name)  the line's number times exp(-k t), k the value of `name` as above;
//   any other line           the line's number.
// The result file: four header lines, then one row per distinct requested time, ascending.
//
// "testmodel.mode" (optional, first word): normal, silent (write nothing), droplast (omit the
// last row), header (header lines only). Every run appends one line to "testmodel.log":
// "run <k>: requests <r>, rows <m>, points <p>, stale <yes|no>, copies <ok|differ>, format
// <ok|error: what>". Exit status 0, or 3 on a format error.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
  double time = 0.0;
  double value = 0.0;
};

struct Model {
  std::map<std::string, std::vector<Point>> controls;  // by NAME, ascending time
  std::vector<double> requests;
  int points = 0;
  std::string format_error;
};

std::string ReadAll(const std::string& name, bool* ok = nullptr) {
  // Only a regular file is read: a pipe in place of a copy would keep the model waiting.
  struct stat info;
  if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (ok) *ok = false;
    return "<not a regular file>";
  }
  std::ifstream in(name, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Quoted(const std::string& line) {
  std::size_t a = line.find('\'');
  if (a == std::string::npos) return "";
  std::size_t b = line.find('\'', a + 1);
  return b == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
}

// The value of attribute `name` in a record: the text in parentheses after "<name(" or ",name(".
std::string Attr(const std::string& record, const std::string& name) {
  for (std::size_t at = record.find(name + "("); at != std::string::npos;
       at = record.find(name + "(", at + 1)) {
    if (at > 0 && record[at - 1] != '<' && record[at - 1] != ',') continue;
    std::size_t open = at + name.size() + 1;
    std::size_t close = record.find(')', open);
    if (close == std::string::npos) return "";
    return record.substr(open, close - open);
  }
  return "";
}

void Fail(Model& model, const std::string& what) {
  if (model.format_error.empty()) model.format_error = what;
}

// Checks the form of one control-value file and takes its points and requests.
void ReadControlFile(const std::string& name, bool dynamic, int& next_point, Model& model) {
  bool ok = false;
  std::string text = ReadAll(name, &ok);
  if (!ok) return Fail(model, "cannot open " + name);
  if (text.empty() || text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
    return Fail(model, name + ": last line without CR LF");
  std::size_t lf = 0;
  for (std::size_t i = 0; (i = text.find('\n', i)) != std::string::npos; ++i, ++lf)
    if (i == 0 || text[i - 1] != '\r') return Fail(model, name + ": line without CR LF");
  std::vector<std::string> lines = SplitLines(text);
  const std::string terminator = dynamic ? " 0.0   '<I(++++)>' '<I(++++)>' CONSTANTS"
                                         : " 0.0\t\t'<I(++++)>' CONSTANTS";
  if (lines.empty() || lines.back() != terminator) return Fail(model, name + ": bad terminator");
  static const std::regex line_form(
      "(-?[0-9]\\.[0-9]{15}e[+-][0-9]{3})\t'<([^']*)>'(\t[^\t]+)?");
  static const std::regex request("u\\(time_out\\)u\\(e([0-9]+)\\)");
  static const std::regex time_line("u\\(time_out\\)u\\(([0-9]+)\\)");
  static const std::regex start_line("u\\(([0-9]+)\\)i##\\(Start_new_Koshy_task\\)");
  static const std::regex value_line("u\\(([0-9]+)\\)(.*)");
  double pending_time = 0.0;
  int stage = 0;  // 0: expect time line, 1: start line, 2: value line
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, line_form)) return Fail(model, name + ": bad line " + lines[i]);
    bool has_tail = m[3].matched;
    double number = std::strtod(m[1].str().c_str(), nullptr);
    std::string record = m[2].str();
    std::smatch r;
    if (std::regex_match(record, r, request)) {
      if (dynamic || has_tail || stage != 0) return Fail(model, name + ": misplaced request");
      model.requests.push_back(number);
      continue;
    }
    if (has_tail != dynamic) return Fail(model, name + ": scriptname tail wrong");
    if (stage == 0 && std::regex_match(record, r, time_line) && std::stoi(r[1]) == next_point) {
      pending_time = number;
      stage = 1;
    } else if (stage == 1 && std::regex_match(record, r, start_line) &&
               std::stoi(r[1]) == next_point && number == pending_time) {
      stage = 2;
    } else if (stage == 2 && std::regex_match(record, r, value_line) &&
               std::stoi(r[1]) == next_point) {
      std::string var = Attr("<" + r[2].str() + ">", "NAME");
      model.controls[var].push_back({pending_time, number});
      ++model.points;
      ++next_point;
      stage = 0;
    } else {
      return Fail(model, name + ": control lines out of order at " + lines[i]);
    }
  }
  if (stage != 0) Fail(model, name + ": unfinished control point");
}

double ControlAt(const std::vector<Point>& points, double t, double fallback) {
  if (points.empty()) return fallback;
  std::vector<Point> sorted = points;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Point& a, const Point& b) { return a.time < b.time; });
  double value = sorted.front().value;
  for (const Point& p : sorted)
    if (p.time <= t + 1e-12) value = p.value;
  return value;
}

struct Line {
  double number = 0.0;
  std::string record;
};

std::vector<Line> ReadModelFile(const std::string& name) {
  std::vector<Line> result;
  for (const std::string& line : SplitLines(ReadAll(name))) {
    Line entry;
    entry.number = std::strtod(line.c_str(), nullptr);
    entry.record = Quoted(line);
    result.push_back(entry);
  }
  return result;
}

// The value of a name at t: its control points when it has any, else the number of its line in
// the products or constants file.
double NamedValue(const Model& model, const std::vector<Line>& lines, const std::string& name,
                  double t) {
  auto control = model.controls.find(name);
  if (control != model.controls.end()) return ControlAt(control->second, t, 0.0);
  for (const Line& c : lines)
    if (Attr(c.record, "NAME") == name) return c.number;
  return 0.0;
}

double ProductValue(const Model& model, const std::vector<Line>& constants, const Line& line,
                    double t) {
  const std::string& rec = line.record;
  if (rec.find("U(ctlp)") != std::string::npos)
    return NamedValue(model, constants, Attr(rec, "NAME"), t);
  std::string source = Attr(rec, "SRC");
  if (!source.empty()) {
    double v = NamedValue(model, constants, source, t);
    std::string target = Attr(rec, "SQDEV");
    if (target.empty()) return v;
    double c = std::strtod(target.c_str(), nullptr);
    return (v - c) * (v - c);
  }
  std::string rate = Attr(rec, "DECAY");
  if (!rate.empty()) return line.number * std::exp(-NamedValue(model, constants, rate, t) * t);
  return line.number;
}

std::string Format(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15e", v);
  return buffer;
}

}  // namespace

int main() {
  std::vector<std::string> control = SplitLines(ReadAll("file_n5_.mod"));
  if (control.size() < 6) return 2;
  std::string vrc = Quoted(control[1]), vrp = Quoted(control[2]);
  std::string products_file = Quoted(control[3]), constants_file = Quoted(control[4]);
  std::string result_file = Quoted(control[5]);
  std::string mode = "normal";
  std::istringstream(ReadAll("testmodel.mode")) >> mode;
  std::vector<std::string> log_lines = SplitLines(ReadAll("testmodel.log"));
  int run = static_cast<int>(log_lines.size()) + 1;
  bool stale = std::ifstream(result_file).good();
  bool copies = ReadAll("d_" + vrc) == ReadAll(vrc) && ReadAll("d_" + vrp) == ReadAll(vrp);

  Model model;
  int next_point = 0;
  ReadControlFile(vrc, false, next_point, model);
  ReadControlFile(vrp, true, next_point, model);

  std::vector<double> times = model.requests;
  std::sort(times.begin(), times.end());
  std::vector<double> rows;
  for (double t : times)
    if (rows.empty() || std::fabs(t - rows.back()) > 1e-10) rows.push_back(t);
  if (mode == "droplast" && !rows.empty()) rows.pop_back();

  std::vector<Line> products = ReadModelFile(products_file);
  std::vector<Line> constants = ReadModelFile(constants_file);
  std::vector<Line> named = products;  // every named line, products first
  named.insert(named.end(), constants.begin(), constants.end());
  if (mode != "silent") {
    std::ofstream out(result_file, std::ios::binary | std::ios::trunc);
    out << "ctlp test model result\nheader line 2\nheader line 3\ntime and products\n";
    if (mode != "header") {
      for (double t : rows) {
        out << Format(t);
        for (const Line& line : products) out << "\t" << Format(ProductValue(model, named, line, t));
        out << "\n";
      }
    }
  }
  std::ofstream log("testmodel.log", std::ios::binary | std::ios::app);
  log << "run " << run << ": requests " << model.requests.size() << ", rows " << rows.size()
      << ", points " << model.points << ", stale " << (stale ? "yes" : "no") << ", copies "
      << (copies ? "ok" : "differ") << ", format "
      << (model.format_error.empty() ? "ok" : "error: " + model.format_error) << "\n";
  return model.format_error.empty() ? 0 : 3;
}
