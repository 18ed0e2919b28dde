#include "candidate_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>

namespace gafit {
namespace {

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// The name of parameter `index`, or "" for a parameter without one.
const std::string& parameterName(const std::vector<std::string>& names, int index) {
  static const std::string kUnnamed;
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : kUnnamed;
}

}  // namespace

const char kCandidateTerminator[] = "0.0\t'<i(++++)>'\n";

void writeParameterLines(std::ostream& out, const double* values, int count,
                         const std::vector<std::string>& names) {
  for (int i = 0; i < count; ++i) out << values[i] << '\t' << parameterName(names, i) << '\n';
}

void writeCandidate(std::ostream& out, const double* genes, int count,
                    const std::vector<std::string>& names) {
  writeParameterLines(out, genes, count, names);
  out << kCandidateTerminator;
}

bool writeCandidateFile(const std::string& path, const double* genes, int count,
                        const std::vector<std::string>& names) {
  std::ostringstream text;
  writeCandidate(text, genes, count, names);
  const std::string content = text.str();
  // The file is overwritten from its start and then cut to the new length, rather than emptied
  // first: on ext4 a file emptied and written again is flushed to disk at its close, which costs
  // milliseconds per evaluation. The result is the same file holding exactly the new text.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = writeAll(fd, content) && ftruncate(fd, off_t(content.size())) == 0;
  // Closed before the model starts, so that the candidate is complete when the model reads it.
  if (close(fd) != 0) written = false;
  return written;
}

}  // namespace gafit
