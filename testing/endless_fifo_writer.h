// A writer that never ends, for the tests of a program that reads from a named pipe only as far as
// it needs: the writer writes what the program needs and then the same filler line for ever, so
// that a program that read on to the end of its input would never end.
#ifndef TESTING_ENDLESS_FIFO_WRITER_H_
#define TESTING_ENDLESS_FIFO_WRITER_H_

#include <sys/types.h>

#include <string>

namespace tools::testing {

/// A named pipe and a writer process that opens it (waiting for a reader), writes `prefix` and
/// then `filler` again and again. It never closes the pipe: it ends only by the broken pipe its
/// next write meets once no reader holds the pipe any more, or by being killed when the object
/// goes.
class EndlessFifoWriter {
 public:
  /// Makes the named pipe `path` and starts its writer.
  EndlessFifoWriter(const std::string& path, std::string prefix, std::string filler = "y\n");
  ~EndlessFifoWriter();
  EndlessFifoWriter(const EndlessFifoWriter&) = delete;
  EndlessFifoWriter& operator=(const EndlessFifoWriter&) = delete;

  /// Call once every reader of the pipe has ended. True when the writer ended by the broken pipe:
  /// a reader read from the pipe and closed it while the writer went on. False when no reader
  /// read from the pipe (the writer then still waits in its open, and is left to the destructor)
  /// or the writer ended otherwise.
  bool endedByBrokenPipe();

 private:
  pid_t pid_ = -1;
  int opened_ = -1;  // read end of the writer's word that it has opened the pipe
};

}  // namespace tools::testing

#endif  // TESTING_ENDLESS_FIFO_WRITER_H_
