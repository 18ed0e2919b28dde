/*
 * Renders the best candidate as the three result files. Each writer takes any ostream, so the
 * tests can check its text in memory, and writeFile sends the same text to disk. writeResultFiles
 * tries each file on its own and gathers the failures into one answer.
 */
#include "result_files.h"

#include <string.h>

#include <functional>
#include <sstream>

#include "candidate_file.h"
#include "whole_file.h"

namespace gafit {

void writeParametersFound(std::ostream& out, const std::vector<std::string>& names,
                          const BestCandidate& best) {
  writeParameterLines(out, best.parameters.data(), int(best.parameters.size()), names);
}

void writeAnswer(std::ostream& out, GaulConfiguration& config, const BestCandidate& best) {
  out << "The inverse problem was calculated with the following settings:\n\n";
  config.print(out);
  out << "\n\n";
  out << "===========================\n";
  out << "The following value was found:\t" << best.value << "\twith the parameters\n";
  writeParametersFound(out, config.parameterNames, best);
  out << "---------------------------\n";
}

void writeValue(std::ostream& out, const BestCandidate& best) { out << best.value << '\n'; }

namespace {

// 0 when the file holds exactly what `write` gives, otherwise the error that stopped it.
int writeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  // The whole text is built first and handed to writeWholeFile in one piece, so the file holds
  // exactly this text and older, longer content is replaced.
  std::ostringstream text;
  write(text);
  return writeWholeFile(path, text.str());
}

}  // namespace

bool writeResultFiles(const std::string& dir, GaulConfiguration& config, const BestCandidate& best,
                      std::ostream& diagnostics) {
  // An empty dir means the working directory; otherwise a slash joins it to each name.
  const std::string prefix = dir.empty() ? "" : dir + "/";
  const std::pair<const char*, std::function<void(std::ostream&)>> files[] = {
      {"answer.inv", [&](std::ostream& out) { writeAnswer(out, config, best); }},
      {"paramsFound.inv",
       [&](std::ostream& out) { writeParametersFound(out, config.parameterNames, best); }},
      {"value.inv", [&](std::ostream& out) { writeValue(out, best); }},
  };
  bool allWritten = true;
  // A failure does not stop the loop: the later files are still tried.
  for (const auto& file : files) {
    const int error = writeFile(prefix + file.first, file.second);
    if (error != 0) {
      // The bare file name is reported, not the prefixed path, followed by the text of the
      // returned errno, e.g. "Is a directory".
      diagnostics << "gafit: cannot write '" << file.first << "': " << strerror(error)
                  << std::endl;
      allWritten = false;
    }
  }
  return allWritten;
}

}  // namespace gafit
