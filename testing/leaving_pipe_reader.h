// A reader of a named pipe that leaves while a program is writing to it: the test of what a
// program does when the reader of one of its outputs has gone.
#ifndef TESTING_LEAVING_PIPE_READER_H_
#define TESTING_LEAVING_PIPE_READER_H_

#include <sys/types.h>

#include <string>

namespace tools::testing {

/// Makes the named pipe `path` and a helper process that holds it open with its buffer full and
/// nothing read: a writer's open returns at once and its write has to wait. Once the helper sees
/// a process other than itself waiting in a write to the pipe, it closes the pipe, so that the
/// write fails with a broken pipe (EPIPE, or the signal SIGPIPE where the writer lets it through).
/// Whatever the load, the reader leaves only while the writer is at its write.
///
/// It serves `writers` such writes, one after another: before the next it waits for the last
/// writer to let go of the pipe. A writer that opens the pipe again may then write before the
/// helper has filled the pipe anew, so each write after the first must be larger than
/// `capacity()`. The helper is killed, if still there, when the object goes.
class LeavingPipeReader {
 public:
  explicit LeavingPipeReader(const std::string& path, int writers = 1);
  ~LeavingPipeReader();
  LeavingPipeReader(const LeavingPipeReader&) = delete;
  LeavingPipeReader& operator=(const LeavingPipeReader&) = delete;

  /// The number of bytes the pipe holds.
  long capacity() const { return capacity_; }
  /// The number of writes the helper has left so far.
  int writesLeft();

 private:
  pid_t pid_ = -1;
  int fromHelper_ = -1;  // one byte per write left, sent before the helper leaves it
  long capacity_ = 0;
  int left_ = 0;
};

}  // namespace tools::testing

#endif  // TESTING_LEAVING_PIPE_READER_H_
