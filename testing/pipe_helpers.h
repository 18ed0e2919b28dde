// The helpers at the other end of a named pipe that a program under test reads or writes: a
// writer that fills the pipe and closes it, a reader that reads it to its end, a writer that
// never ends, and a reader that leaves while the program writes. Each is a process of its own,
// killed and reaped, if still there, when its object goes. A helper that comes late, or leaves,
// does so when the program is seen waiting on the pipe, never after a delay: the test process
// watches (see process_waits.h) and tells the helper when to come. Every wait of a helper's
// object is bounded, and ends in a test failure naming what it waited for.
#ifndef TESTING_PIPE_HELPERS_H_
#define TESTING_PIPE_HELPERS_H_

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>

#include "process_waits.h"

namespace tools::testing {

/// When a pipe helper takes up its end of a named pipe.
enum class Arrival {
  kAtOnce,  ///< at once: it waits in its open of the pipe for the program
  kLate,    ///< only once the program waits for it: blocked in its open of the pipe, or in a read
            ///< or write of it (however long a busy machine takes to get the program there)
};

/// A named pipe in a working directory and a writer process that opens the pipe, writes
/// `content` and closes it. A writer that comes late comes to a reader that waits for it, never
/// to one that only holds the pipe, so that a program that does not wait for a writer reads
/// nothing.
class FifoWriter {
 public:
  FifoWriter(const std::string& path, std::string content, Arrival arrival = Arrival::kAtOnce);
  ~FifoWriter();
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;
  /// Waits at most `waitSeconds` for the writer to end; true when it wrote all of `content` and
  /// closed the pipe (a reader that closed the pipe early ends it with SIGPIPE).
  bool wroteAll(int waitSeconds);
  /// The number of whole looks the watch of a late writer has finished so far; -1 once it has
  /// seen the reader wait.
  long looks() const;

 private:
  std::string path_;
  pid_t pid_ = -1;
  int toHelper_ = -1;
  std::unique_ptr<Watcher> watcher_;
};

/// A named pipe in a working directory and a reader process that opens the pipe and reads it to
/// its end; late, it opens the pipe once a program waits to write it, or once the program has
/// ended without waiting (then it reads what the pipe still holds: nothing). Start the program
/// that writes the pipe after making the reader.
class FifoReader {
 public:
  FifoReader(const std::string& path, Arrival arrival = Arrival::kAtOnce);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  /// Everything the reader read; call it once the writing program has ended. A reader still
  /// waiting for a writer then (the program never wrote to the pipe) has read nothing.
  std::string received();
  /// The number of whole looks the watch of a late reader has finished so far; -1 once it has
  /// seen the writer wait.
  long looks() const;

 private:
  std::string path_;
  pid_t pid_ = -1;
  int fromReader_ = -1;  // what the reader read, sent once the pipe has ended
  int toHelper_ = -1;    // a late reader's word to come
  std::atomic<bool> programEnded_{false};
  std::unique_ptr<Watcher> watcher_;
};

/// A named pipe and a writer process that opens it (waiting for a reader), writes `prefix` and
/// then `filler` again and again, for the tests of a program that reads a pipe only as far as it
/// needs. It never closes the pipe: it ends only by the broken pipe its next write meets once no
/// reader holds the pipe any more.
class EndlessFifoWriter {
 public:
  /// Makes the named pipe `path` and starts its writer.
  EndlessFifoWriter(const std::string& path, std::string prefix, std::string filler = "y\n");
  ~EndlessFifoWriter();
  EndlessFifoWriter(const EndlessFifoWriter&) = delete;
  EndlessFifoWriter& operator=(const EndlessFifoWriter&) = delete;

  /// Call once every reader of the pipe has ended. True when the writer ended by the broken pipe:
  /// a reader read from the pipe and closed it while the writer went on. False when no reader
  /// read from the pipe (the writer then still waits in its open) or the writer ended otherwise.
  bool endedByBrokenPipe();

 private:
  std::string path_;
  pid_t pid_ = -1;
  int opened_ = -1;  // read end of the writer's word that it has opened the pipe
};

/// Makes the named pipe `path` and a helper process that holds it open with its buffer full and
/// nothing read: a writer's open returns at once and its write has to wait. Once a process is
/// seen waiting in a write to the pipe, the helper closes the pipe, so that the write fails with
/// a broken pipe (EPIPE, or the signal SIGPIPE where the writer lets it through). Whatever the
/// load, the reader leaves only while the writer is at its write.
///
/// It serves `writers` such writes, one after another: before the next it waits for the last
/// writer to let go of the pipe. A writer that opens the pipe again may then write before the
/// helper has filled the pipe anew, so each write after the first must be larger than
/// `capacity()`.
class LeavingPipeReader {
 public:
  explicit LeavingPipeReader(const std::string& path, int writers = 1);
  ~LeavingPipeReader();
  LeavingPipeReader(const LeavingPipeReader&) = delete;
  LeavingPipeReader& operator=(const LeavingPipeReader&) = delete;

  /// The number of bytes the pipe holds.
  long capacity() const { return capacity_; }
  /// The number of writes the helper has left so far.
  int writesLeft() const { return left_; }

 private:
  pid_t pid_ = -1;
  int helper_ = -1;  // the test's end of the words between the watch and the helper
  long capacity_ = 0;
  std::atomic<int> left_{0};
  std::unique_ptr<Watcher> watcher_;
};

}  // namespace tools::testing

#endif  // TESTING_PIPE_HELPERS_H_
