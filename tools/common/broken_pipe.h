// A write to a pipe whose reader has gone, told to the writer as a failed write instead of
// ending the process.
#ifndef TOOLS_COMMON_BROKEN_PIPE_H_
#define TOOLS_COMMON_BROKEN_PIPE_H_

namespace tools {

/// From now on a write to a pipe (or socket) whose reader has gone fails with EPIPE, which the
/// writer reports as its own write failure, instead of ending the process by SIGPIPE. A program
/// the process starts later gets the signal's default back at its exec. Safe to call again.
void catchBrokenPipes();

}  // namespace tools

#endif  // TOOLS_COMMON_BROKEN_PIPE_H_
