// One connected unit of the record-I/O layer and the table of all units.
//
// A unit reads and writes whole records of its file through its own buffers. Reading and writing
// share one position: writing a record cuts the file at that position first (once per run of
// writes), so the file always ends after the last record written and is never cut at open.
//
// A file that exists is opened for reading only, and for writing too only when the first record
// is written to it: a program that holds a pipe open for writing would never see its end, and an
// input is never taken for writing. A missing file is created, for reading and writing. A pipe or
// device is opened again for writing only at its first write (the read end let go first), so that
// an output that is a pipe is written to its reader, waiting for one as any writer of a pipe does.
//
// A pipe or device is a stream: what a unit read from it is gone. It is read once; a unit
// cannot move back or look ahead in it, and it is refused at an open where the program must
// read it twice (a file opened to be read again or replaced, or a stream a unit has read before).
#ifndef RECIO_RECIO_UNIT_H_
#define RECIO_RECIO_UNIT_H_

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "recio.h"

namespace recio {
namespace detail {

/// How a unit's file may be used.
enum class Access {
  kReadWrite,        ///< opened for reading and writing
  kReadOnly,         ///< writing is refused (the file could be opened for reading only)
  kReadUntilWritten  ///< opened for reading; opened again for writing at the first write
};

/// A unit connected to a file (or to standard output for the console).
class Unit {
 public:
  /// `openedName` is the name the file was opened by, for opening it again for writing.
  Unit(int number, int fd, std::string name, std::string fullPath, Access access, bool scratch,
       std::string openedName = std::string());
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  const std::string& fullPath() const { return fullPath_; }
  bool isScratch() const { return scratch_; }
  /// True for a regular file: one the unit can move back in and read again.
  bool isRegularFile() const { return seekable_; }
  /// True when records were read from a pipe or device on this unit: what was read is gone.
  bool streamRead() const { return streamRead_; }
  dev_t device() const { return dev_; }
  ino_t inode() const { return ino_; }
  bool sameFile(dev_t dev, ino_t ino) const { return dev_ == dev && ino_ == ino; }

  /// The longest record held whole. Of a longer record only its first kLongestHeldRecord
  /// characters are held; the rest is passed over without being stored.
  static constexpr size_t kLongestHeldRecord = 1 << 16;

  /// Reads the next record into `record` (line end dropped); false at the end of the file. A
  /// record longer than kLongestHeldRecord is cut to that length and `recordCut` says so; on a
  /// unit that is not a regular file (a device, a pipe) such a record has no end the layer can
  /// wait for, and the run ends with the read diagnostic.
  bool readRecord(std::string& record);
  /// As `readRecord`, without a copy: `record` views the unit's own buffer and stays valid
  /// until the next operation on the unit.
  bool nextRecord(std::string_view& record);
  /// True when the record last read was longer than what `readRecord` gave.
  bool recordCut() const { return recordCut_; }
  /// Writes `record` followed by the unit's line end as the last record of the file.
  void writeRecord(std::string_view record);
  /// Moves back to the start of the record last read or written; on a unit that is not a
  /// regular file the run ends with diagnostic 43, as it cannot move back.
  void backspace();
  /// Ends the file at the position, as the first write there would.
  void endHere();
  /// True when every record after the position is blank (blanks and tabs); the position stays.
  /// On a unit that is not a regular file the run ends with diagnostic 43: it cannot look ahead.
  bool onlyBlankRecordsLeft();
  /// Writes out pending output; false when the system refused it.
  bool flush();
  /// Flushes, closes the descriptor and removes a scratch file; false when a write failed.
  bool release();

 private:
  bool fillBuffer();
  void waitForInput();
  void openForWriting();
  bool findLineEnd(size_t* lf);
  void passOverRestOfRecord();
  void startWriting();
  int64_t previousRecordStart(int64_t offset);

  int number_;
  int fd_;
  std::string name_;
  std::string fullPath_;
  std::string openedName_;
  Access access_;
  bool scratch_;
  bool console_;
  bool seekable_ = true;
  bool streamRead_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;

  enum class Mode { kIdle, kReading, kWriting };
  Mode mode_ = Mode::kIdle;
  int64_t pos_ = 0;              // offset of the next record to read or write
  int64_t lastRecordStart_ = 0;  // offset of the record last read or written
  bool haveLastRecord_ = false;
  bool recordCut_ = false;
  std::string readBuf_;          // bytes of the file starting at readBufStart_
  std::string heldPart_;         // the held part of the cut record last read
  int64_t readBufStart_ = 0;
  std::string writeBuf_;         // pending output, belonging at writeBufStart_
  int64_t writeBufStart_ = 0;
};

/// The unit connected as `number`, connecting a never-opened unit to "unit.<n>" (the console
/// unit to standard output).
Unit& unitFor(int number);
/// The unit connected as `number`, or nullptr.
Unit* findUnit(int number);
/// The full path a diagnostic names for `number` (its file, or "unit.<n>" if unconnected).
std::string diagnosticPath(int number);
/// Forgets the pipes and devices read so far, so that they may be opened again.
void forgetStreamsRead();
/// Closes every unit; returns false when some pending output could not be written, naming the
/// first such unit in `failedUnit` and `failedPath` when given.
bool closeAllUnits(int* failedUnit = nullptr, std::string* failedPath = nullptr);

/// Makes a write past the file-size limit (ulimit -f) fail with an error the layer reports as the
/// write diagnostic, instead of ending the program with the limit's signal. Done once, before the
/// first unit is connected and before any diagnostic is written.
void ignoreFileSizeSignal();

/// Makes a write to a pipe whose reader has gone fail with an error the layer reports as the
/// write diagnostic, instead of ending the program with the broken pipe's signal. Done before
/// the first unit (the console included) is used and before any diagnostic is written.
void reportBrokenPipes();

/// Writes the non-fatal output-conversion report (63) for `unit` and carries on.
void reportOutputConversion(int unit);

}  // namespace detail
}  // namespace recio

#endif  // RECIO_RECIO_UNIT_H_
