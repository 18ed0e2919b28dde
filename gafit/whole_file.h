// Writing a file whole, for the candidate file and the result files.
#ifndef GAFIT_WHOLE_FILE_H_
#define GAFIT_WHOLE_FILE_H_

#include <string>

namespace gafit {

/// Makes `content` the whole content of the file `path` (created when missing; a named pipe is
/// written to its reader). 0 when every byte was written and the file closed, otherwise the
/// error number that stopped the write (EPIPE for a pipe whose reader has gone).
int writeWholeFile(const std::string& path, const std::string& content);

}  // namespace gafit

#endif  // GAFIT_WHOLE_FILE_H_
