// Running out of memory ends ctlp with one report line and status 1, never with a signal.
#ifndef CTLP_OUT_OF_MEMORY_H_
#define CTLP_OUT_OF_MEMORY_H_

namespace ctlp {

/// The exit status of a run that the system gave no more memory.
constexpr int kOutOfMemoryStatus = 1;

/// While the object lives, an allocation the system refuses ends the process at once: what the
/// console holds is flushed, the report "Error Not enough memory for the run ..." follows on a
/// line of its own, and the exit status is kOutOfMemoryStatus. The line is composed when the
/// object is made, so that writing it takes no memory.
class OutOfMemoryReport {
 public:
  OutOfMemoryReport();
  ~OutOfMemoryReport();
  OutOfMemoryReport(const OutOfMemoryReport&) = delete;
  OutOfMemoryReport& operator=(const OutOfMemoryReport&) = delete;

 private:
  void (*previous_)();
};

}  // namespace ctlp

#endif  // CTLP_OUT_OF_MEMORY_H_
