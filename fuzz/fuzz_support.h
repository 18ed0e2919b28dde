// Shared pieces of the fuzz targets: a working directory of the process's own, input split into
// the files a reader takes, and a run of library code in which every designed end (a diagnostic,
// a stop, a refusal) is a normal end. Only a signal or a sanitizer report is a finding.
#ifndef FUZZ_FUZZ_SUPPORT_H_
#define FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recio.h"

namespace fuzz {

/// The line that separates the files packed into one input ("a\n@@@\nb" is two files).
constexpr std::string_view kSeparator = "\n@@@\n";

/// Moves the process, once, into a fresh temporary directory where the targets write their
/// files (so the corpus paths given to a target must be absolute); console output of the code
/// under test goes to /dev/null from then on.
void enterWorkDir();
/// Writes `bytes` to the file `name` in the working directory (created or replaced).
void writeFile(const std::string& name, std::string_view bytes);
/// The first `count` parts of `data` split at kSeparator; missing parts are empty, and the last
/// part takes the rest.
std::vector<std::string_view> splitParts(std::string_view data, size_t count);
/// The input as a view.
inline std::string_view view(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

/// Runs `body`; the record-I/O layer's end of a run is caught as a normal end, and every unit is
/// closed afterwards so that the next input starts from a layer with none connected.
template <typename Body>
void runToEnd(Body body) {
  try {
    body();
  } catch (const recio::RunEnded&) {
  }
  recio::closeAll();
}

}  // namespace fuzz

#endif  // FUZZ_FUZZ_SUPPORT_H_
