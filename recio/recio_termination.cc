#include "recio_termination.h"

#include <cstdio>
#include <cstdlib>

#include "recio.h"
#include "recio_unit.h"

namespace recio {
namespace detail {

std::string_view diagnosticText(int number) {
  switch (number) {
    case 9: return "permission to access file denied";
    case 24: return "end-of-file during read";
    case 29: return "file not found";
    case 30: return "open failure";
    case 38: return "error during write";
    case 39: return "error during read";
    case 41: return "insufficient virtual memory";
    case 42: return "no such device";
    case 43: return "file name specification error";
    case 59: return "list-directed I/O syntax error";
    case 61: return "format/variable-type mismatch";
    case 63: return "output conversion error";
    case 64: return "input conversion error";
    case 161: return "Program Exception - array bounds exceeded";
    default: return "";
  }
}

std::string diagnosticLine(int number, int unit, const std::string& path) {
  std::string line = number == 63 ? "recio: error (" : "recio: severe (";
  line += std::to_string(number);
  line += "): ";
  line += diagnosticText(number);
  if (number != 161 && number != 41) {
    line += ", unit ";
    line += std::to_string(unit);
    line += ", file ";
    line += path;
  }
  return line;
}

void terminate(int status) {
  static bool terminating = false;
  if (!terminating) {
    terminating = true;
    closeAllUnits();
  }
  std::fflush(stdout);
  std::fflush(stderr);
#ifdef RECIO_END_THROWS
  // A harness that runs many inputs in one process catches the end and starts the next run.
  terminating = false;
  throw RunEnded(status);
#else
  std::exit(status);
#endif
}

void fatalAt(int number, int unit, const std::string& path) {
  ignoreFileSizeSignal();
  reportBrokenPipes();  // standard error may be a pipe whose reader has gone
  // Pending console output goes out before the diagnostic, so the two keep their order.
  std::fflush(stdout);
  std::string line = diagnosticLine(number, unit, path);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  terminate(number);
}

void reportOutputConversion(int unit) {
  reportBrokenPipes();
  std::fflush(stdout);
  std::string line = diagnosticLine(63, unit, diagnosticPath(unit));
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace detail

void stop(int status) {
  int unit = 0;
  std::string path;
  // Pending output that could not be written is not a normal end.
  if (!detail::closeAllUnits(&unit, &path)) detail::fatalAt(38, unit, path);
  detail::terminate(status);
}

void fatal(int number, int unit) { detail::fatalAt(number, unit, detail::diagnosticPath(unit)); }

void capacityExceeded() { detail::fatalAt(161, 0, std::string()); }

void outOfMemory() {
  // A fixed line: composing it could ask for the memory that is not there.
  static constexpr char kLine[] = "recio: severe (41): insufficient virtual memory\n";
  detail::reportBrokenPipes();
  std::fflush(stdout);
  std::fwrite(kLine, 1, sizeof kLine - 1, stderr);
  detail::terminate(41);
}

}  // namespace recio
