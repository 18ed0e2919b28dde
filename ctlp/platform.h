// The services ctlp takes from the operating system, behind one interface so that tests can
// replace the clock, the pause and the seed of the search.
#ifndef CTLP_PLATFORM_H_
#define CTLP_PLATFORM_H_

#include <cstdint>
#include <string>

namespace ctlp {

/// Local date and time as printed in "Start Time: " and "End Time: ".
struct LocalDateTime {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  /// Lowers the own process to the lowest scheduling priority; false on failure.
  virtual bool SetIdlePriority() = 0;
  /// The local date and time now.
  virtual LocalDateTime Now() = 0;
  /// Pauses the process.
  virtual void Sleep(int milliseconds) = 0;
  /// Starts the program at `path` with no arguments in the working directory and waits for it.
  virtual void RunProgram(const std::string& path) = 0;
  /// The seed of the search's random source, taken at the start of every search.
  virtual std::uint32_t SeedClock() = 0;
};

/// The real services over POSIX.
class PosixPlatform : public Platform {
 public:
  bool SetIdlePriority() override;
  LocalDateTime Now() override;
  void Sleep(int milliseconds) override;
  void RunProgram(const std::string& path) override;
  std::uint32_t SeedClock() override;
};

/// Ignores the file-size signal in this process, so that a write past the file-size limit fails
/// with an error the run reports instead of ending the process; the programs RunProgram starts
/// get the signal's default back when it had the default before.
void IgnoreFileSizeSignal();

/// How the write of a whole file went.
struct WriteOutcome {
  bool opened = false;   ///< the file could be created or opened for writing
  bool written = false;  ///< every byte was written and the file closed without an error
  bool regular = false;  ///< what was written to is a regular file (not a device or a pipe)
  bool refused = false;  ///< the file exists and this user may not write it: it stays as it was
};

/// Writes `text` as the whole new content of a file. An existing regular file is removed and
/// created anew rather than cut to zero and rewritten: on file systems that flush a file that was
/// cut and rewritten when it is closed, the rewrite would wait for the disk. The new file keeps
/// the old one's permissions; an existing file this user may not write is not replaced. A named
/// pipe is written to its reader, waiting for one (without `wait_for_reader`, a pipe that has no
/// reader at once fails). True when every byte was written: not so when the file cannot be created
/// or may not be written, or the disk is full, the file-size limit is reached, or a device refuses
/// the bytes.
bool WriteFileAnew(const std::string& path, const std::string& text,
                   WriteOutcome* outcome = nullptr, bool wait_for_reader = true);

/// Removes `path` when it is a regular file; anything else of that name (a directory, a link, a
/// device) is left alone. False when nothing was removed.
bool RemoveRegularFile(const std::string& path);

/// Opens nothing: resolves a control-file name. The name as written when it exists; otherwise the
/// one entry of the working directory that matches it without regard to case, when exactly one
/// does; otherwise the name as written (so that its open fails).
std::string ResolveControlFileName(const std::string& name);

}  // namespace ctlp

#endif  // CTLP_PLATFORM_H_
