#include "recio_unit.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "recio_termination.h"
#include "temporary_files.h"

namespace recio {
namespace detail {
namespace {

constexpr size_t kReadChunk = 1 << 16;
constexpr size_t kWriteChunk = 1 << 16;
// The longest file name the layer takes; a longer one is refused, never cut into another name.
constexpr size_t kMaxNameLength = 256;

}  // namespace

Unit::Unit(int number, int fd, std::string name, std::string fullPath, Access access, bool scratch,
           std::string openedName)
    : number_(number),
      fd_(fd),
      name_(std::move(name)),
      fullPath_(std::move(fullPath)),
      openedName_(std::move(openedName)),
      access_(access),
      scratch_(scratch),
      console_(number == kConsole) {
  struct stat st;
  if (!console_ && fstat(fd_, &st) == 0) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    seekable_ = S_ISREG(st.st_mode);
  }
  if (console_) seekable_ = false;
}

Unit::~Unit() = default;

bool Unit::fillBuffer() {
  // Drop what has been consumed, then append the next chunk of the file.
  size_t consumed = static_cast<size_t>(pos_ - readBufStart_);
  if (consumed > 0 && consumed <= readBuf_.size()) {
    readBuf_.erase(0, consumed);
    readBufStart_ = pos_;
  }
  size_t old = readBuf_.size();
  readBuf_.resize(old + kReadChunk);
  ssize_t n;
  do {
    if (seekable_) {
      n = pread(fd_, &readBuf_[old], kReadChunk, readBufStart_ + static_cast<int64_t>(old));
    } else {
      if (!console_) {
        waitForInput();
        streamRead_ = true;
      }
      n = ::read(console_ ? 0 : fd_, &readBuf_[old], kReadChunk);
    }
  } while (n < 0 && (errno == EINTR || errno == EAGAIN));
  if (n < 0) {
    readBuf_.resize(old);
    fatalAt(39, number_, fullPath_);
  }
  readBuf_.resize(old + static_cast<size_t>(n));
  return n > 0;
}

// Waits until the pipe or device has bytes to read or its writer has gone. A pipe is opened
// without waiting for a writer; until one has come, a read would find no writer and take that
// for the end, so the read waits here as any reader of a pipe waits for its writer.
void Unit::waitForInput() {
  pollfd p{fd_, POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

// Looks for the line feed that ends the record at the position, reading more of the file as
// needed; true with `lf` set when found, false at the end of the file or once more than the
// longest held record has been searched.
bool Unit::findLineEnd(size_t* lf) {
  size_t scanned = 0;  // bytes after the record start already searched for a line feed
  for (;;) {
    const size_t from = static_cast<size_t>(pos_ - readBufStart_);
    *lf = readBuf_.find('\n', from + scanned);
    if (*lf != std::string::npos) return true;
    scanned = readBuf_.size() - from;
    if (scanned > kLongestHeldRecord + 1) return false;  // the record and a carriage return
    if (!fillBuffer()) return false;  // fillBuffer keeps the bytes from the record start on
  }
}

// Moves the position past the line feed that ends the current record (or to the end of the
// file), reading the file chunk by chunk and keeping none of it.
void Unit::passOverRestOfRecord() {
  for (;;) {
    const size_t from = static_cast<size_t>(pos_ - readBufStart_);
    const size_t lf = readBuf_.find('\n', from);
    if (lf != std::string::npos) {
      pos_ = readBufStart_ + static_cast<int64_t>(lf + 1);
      return;
    }
    pos_ = readBufStart_ + static_cast<int64_t>(readBuf_.size());
    if (!fillBuffer()) return;
  }
}

bool Unit::nextRecord(std::string_view& record) {
  if (mode_ == Mode::kWriting) {
    if (!flush()) fatalAt(38, number_, fullPath_);
    mode_ = Mode::kIdle;
  }
  if (mode_ != Mode::kReading) {
    mode_ = Mode::kReading;
    if (pos_ < readBufStart_ || pos_ > readBufStart_ + static_cast<int64_t>(readBuf_.size())) {
      readBuf_.clear();
      readBufStart_ = pos_;
    }
  }
  size_t lf = std::string::npos;
  const bool ended = findLineEnd(&lf);
  const size_t start = static_cast<size_t>(pos_ - readBufStart_);
  if (!ended && start >= readBuf_.size()) return false;  // end of file
  size_t end = ended ? lf : readBuf_.size();
  if (end > start && readBuf_[end - 1] == '\r') --end;
  recordCut_ = end - start > kLongestHeldRecord;
  if (recordCut_) {
    // Without an end the layer could wait for, a device or pipe that never ends a line (a link
    // to /dev/zero) would be read for ever.
    if (!seekable_ && !ended) fatalAt(39, number_, fullPath_);
    end = start + kLongestHeldRecord;
  }
  record = std::string_view(readBuf_).substr(start, end - start);
  lastRecordStart_ = pos_;
  haveLastRecord_ = true;
  if (ended) {
    pos_ = readBufStart_ + static_cast<int64_t>(lf + 1);
  } else if (recordCut_) {
    // Passing over the rest reads on into the buffer: the held part is kept aside first.
    heldPart_.assign(record.data(), record.size());
    record = heldPart_;
    passOverRestOfRecord();
  } else {
    pos_ = readBufStart_ + static_cast<int64_t>(readBuf_.size());
  }
  return true;
}

bool Unit::readRecord(std::string& record) {
  std::string_view held;
  if (!nextRecord(held)) return false;
  record.assign(held.data(), held.size());
  return true;
}

bool Unit::onlyBlankRecordsLeft() {
  // Looking ahead reads records and comes back to them: a pipe or device cannot give them twice.
  if (!seekable_) fatalAt(43, number_, fullPath_);
  const int64_t pos = pos_;
  const int64_t lastRecordStart = lastRecordStart_;
  const bool haveLastRecord = haveLastRecord_;
  const bool recordCut = recordCut_;
  std::string_view record;
  bool blank = true;
  while (blank && nextRecord(record)) {
    blank = !recordCut_ && record.find_first_not_of(" \t\r") == std::string::npos;
  }
  pos_ = pos;
  lastRecordStart_ = lastRecordStart;
  haveLastRecord_ = haveLastRecord;
  recordCut_ = recordCut;
  // The buffer may have moved past the restored position; the next read refills it from there.
  mode_ = Mode::kIdle;
  return blank;
}

// Opens the file again, for reading and writing, and goes on with that connection; the write
// diagnostic when the system refuses it or the name now names another file.
// A pipe or device is opened again for writing only: a program that held a pipe for reading and
// writing would be its own reader, and what it wrote would be lost to the pipe's real reader
// (or, past the pipe's capacity, the program would wait on itself for ever). Opened for writing
// only, it waits for a reader, as any writer of a pipe does. A stream the unit has read from
// cannot be written back: that would be reading it twice.
void Unit::openForWriting() {
  if (!seekable_) {
    if (streamRead_) fatalAt(43, number_, fullPath_);
    reportBrokenPipes();
    // The read end goes first: still held, it would be the reader the open waits for.
    ::close(fd_);
    fd_ = -1;
  }
  int fd;
  do {
    fd = ::open(openedName_.c_str(), (seekable_ ? O_RDWR : O_WRONLY) | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !sameFile(st.st_dev, st.st_ino)) {
    if (fd >= 0) ::close(fd);
    fatalAt(38, number_, fullPath_);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  access_ = Access::kReadWrite;
}

void Unit::startWriting() {
  if (access_ == Access::kReadOnly) fatalAt(38, number_, fullPath_);
  if (access_ == Access::kReadUntilWritten) openForWriting();
  readBuf_.clear();
  readBufStart_ = pos_;
  // Writing a record makes it the last one of the file: cut the file here, once per run of writes.
  if (seekable_ && ftruncate(fd_, pos_) != 0) fatalAt(38, number_, fullPath_);
  writeBufStart_ = pos_;
  mode_ = Mode::kWriting;
}

void Unit::endHere() {
  if (!console_ && mode_ != Mode::kWriting) startWriting();
}

void Unit::writeRecord(std::string_view record) {
  if (console_) {
    if (std::fwrite(record.data(), 1, record.size(), stdout) != record.size() ||
        std::fputc('\n', stdout) == EOF) {
      fatalAt(38, number_, fullPath_);
    }
    return;
  }
  if (mode_ != Mode::kWriting) startWriting();
  writeBuf_.append(record.data(), record.size());
  writeBuf_.append("\r\n", 2);
  lastRecordStart_ = pos_;
  haveLastRecord_ = true;
  pos_ += static_cast<int64_t>(record.size()) + 2;
  if (writeBuf_.size() >= kWriteChunk && !flush()) fatalAt(38, number_, fullPath_);
}

bool Unit::flush() {
  if (console_) return std::fflush(stdout) == 0;
  size_t done = 0;
  while (done < writeBuf_.size()) {
    ssize_t n;
    if (seekable_) {
      n = pwrite(fd_, writeBuf_.data() + done, writeBuf_.size() - done,
                 writeBufStart_ + static_cast<int64_t>(done));
    } else {
      n = ::write(fd_, writeBuf_.data() + done, writeBuf_.size() - done);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeBuf_.clear();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  writeBufStart_ += static_cast<int64_t>(done);
  writeBuf_.clear();
  return true;
}

int64_t Unit::previousRecordStart(int64_t offset) {
  if (offset <= 0) return 0;
  // Skip the line feed that ends the record before `offset`, then look for the one before it.
  int64_t at = offset - 1;
  char c;
  if (pread(fd_, &c, 1, at) == 1 && c == '\n') --at;
  char chunk[4096];
  while (at >= 0) {
    int64_t from = at + 1 >= static_cast<int64_t>(sizeof chunk) ? at + 1 - sizeof chunk : 0;
    ssize_t n = pread(fd_, chunk, static_cast<size_t>(at + 1 - from), from);
    if (n <= 0) fatalAt(39, number_, fullPath_);
    for (int64_t i = from + n - 1; i >= from; --i) {
      if (chunk[i - from] == '\n') return i + 1;
    }
    at = from - 1;
  }
  return 0;
}

void Unit::backspace() {
  if (console_) return;
  // A pipe or device cannot give a record twice; staying where it is would read the wrong one.
  if (!seekable_) fatalAt(43, number_, fullPath_);
  if (mode_ == Mode::kWriting && !flush()) fatalAt(38, number_, fullPath_);
  mode_ = Mode::kIdle;
  pos_ = haveLastRecord_ ? lastRecordStart_ : previousRecordStart(pos_);
  haveLastRecord_ = false;
}

bool Unit::release() {
  bool ok = true;
  if (mode_ == Mode::kWriting || console_) ok = flush();
  if (!console_) {
    if (fd_ >= 0 && ::close(fd_) != 0) ok = false;
    if (scratch_) removeTemporaryFile(fullPath_);
  }
  fd_ = -1;
  return ok;
}

void ignoreFileSizeSignal() {
  static const bool ignored = [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  }();
  (void)ignored;
}

namespace {

void noticeBrokenPipe(int) {}

}  // namespace

void reportBrokenPipes() {
  static const bool caught = [] {
    // A handler, not SIG_IGN: a program the process starts gets the default back at its exec.
    struct sigaction notice {};
    notice.sa_handler = noticeBrokenPipe;
    sigemptyset(&notice.sa_mask);
    return sigaction(SIGPIPE, &notice, nullptr) == 0;
  }();
  (void)caught;
}

namespace {

using UnitTable = std::map<int, std::unique_ptr<Unit>>;

// The pipes and devices a unit has read from and let go: what was read from them is gone, so
// they cannot serve a second reading.
std::set<std::pair<dev_t, ino_t>>& streamsRead() {
  static auto* streams = new std::set<std::pair<dev_t, ino_t>>;
  return *streams;
}

void noteStreamRead(const Unit& unit) {
  if (unit.streamRead()) streamsRead().insert({unit.device(), unit.inode()});
}

void closeAtExit() { closeAllUnits(); }

// The table lives as long as the process (never destroyed, so units can still be closed from an
// exit handler); normal program end closes every unit through the exit handler.
UnitTable& units() {
  static UnitTable* table = [] {
    ignoreFileSizeSignal();
    // The console too may be a pipe whose reader has gone (`blasm | head -1`).
    reportBrokenPipes();
    std::atexit(closeAtExit);
    return new UnitTable;
  }();
  return *table;
}

std::string currentDirectory() {
  std::string buf(4096, '\0');
  while (getcwd(&buf[0], buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

// The name resolved against the working directory, with "." parts and doubled slashes dropped.
std::string resolvePath(std::string_view name) {
  std::string joined = !name.empty() && name[0] == '/' ? std::string(name)
                                                        : currentDirectory() + "/" + std::string(name);
  std::string out;
  size_t i = 0;
  while (i < joined.size()) {
    size_t j = joined.find('/', i);
    if (j == std::string::npos) j = joined.size();
    std::string_view part(joined.data() + i, j - i);
    if (!part.empty() && part != ".") {
      out += '/';
      out.append(part.data(), part.size());
    }
    i = j + 1;
  }
  if (out.empty() || joined.back() == '/') out += '/';
  return out;
}

// When `name` does not exist as written and exactly one entry of its directory matches it
// without regard to case, that entry; otherwise `name` itself.
std::string matchIgnoringCase(const std::string& name) {
  struct stat st;
  if (lstat(name.c_str(), &st) == 0 || errno != ENOENT) return name;
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) return name;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return name;
  std::string found;
  int matches = 0;
  while (struct dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0) {
      ++matches;
      found = e->d_name;
    }
  }
  closedir(d);
  if (matches != 1) return name;
  return slash == std::string::npos ? found : dir + found;
}

int openErrorNumber(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return 29;
    case EACCES:
    case EPERM:
      return 9;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case EILSEQ:
      return 43;
    case ENODEV:
    case ENXIO:
      return 42;
    default:
      return 30;
  }
}

void releaseUnit(UnitTable::iterator it) {
  std::unique_ptr<Unit> unit = std::move(it->second);
  units().erase(it);
  noteStreamRead(*unit);
  if (!unit->release()) fatalAt(38, unit->number(), unit->fullPath());
}

// Opens a file that exists for reading: writing opens it again at the first write. A pipe is
// opened without waiting for its writer (the first read waits for it instead), so that a pipe
// the program only writes is not kept waiting for a writer that never comes.
// A file that is not a regular file is a stream read once: it is refused where the program
// must read it twice, and when a unit has read it before.
std::unique_ptr<Unit> openExisting(int number, const std::string& name, const std::string& actual,
                                   const std::string& path, const struct stat& st, bool readTwice) {
  if (S_ISDIR(st.st_mode)) fatalAt(43, number, path);
  if (!S_ISREG(st.st_mode) && (readTwice || streamsRead().count({st.st_dev, st.st_ino}) != 0)) {
    fatalAt(43, number, path);
  }
  const int fd = ::open(actual.c_str(), O_RDONLY | O_CLOEXEC | (S_ISFIFO(st.st_mode) ? O_NONBLOCK : 0));
  if (fd < 0) {
    const int err = errno;
    fatalAt(err == ENOENT || err == EACCES || err == EPERM ? 9 : openErrorNumber(err), number, path);
  }
  return std::make_unique<Unit>(number, fd, name, path, Access::kReadUntilWritten, false, actual);
}

// The name as a diagnostic shows it: a NUL byte written as a backslash and a zero, so that the
// line stays text.
std::string shownName(std::string_view name) {
  std::string shown;
  for (char c : name) {
    if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
}

void connect(int number, std::string_view given, bool readTwice) {
  std::string_view trimmed = attrlist::trimBlanks(given);
  // The system takes a name up to its first NUL byte: such a name would open another file.
  if (trimmed.find('\0') != std::string_view::npos) fatalAt(43, number, resolvePath(shownName(trimmed)));
  std::string path = resolvePath(trimmed);
  if (trimmed.empty()) fatalAt(29, number, path);
  if (trimmed.size() > kMaxNameLength) fatalAt(43, number, path);
  std::string name(trimmed);

  std::string actual = matchIgnoringCase(name);
  if (actual != name) path = resolvePath(actual);

  UnitTable& table = units();
  auto it = table.find(number);
  if (it != table.end()) {
    Unit& old = *it->second;
    struct stat st;
    if (!old.isScratch() && (old.name() == name ||
                             (stat(actual.c_str(), &st) == 0 && old.sameFile(st.st_dev, st.st_ino)))) {
      if (readTwice && !old.isRegularFile()) fatalAt(43, number, old.fullPath());
      return;  // same file: connection and position stay as they are
    }
    releaseUnit(it);
  }

  struct stat st;
  if (stat(actual.c_str(), &st) == 0) {
    table[number] = openExisting(number, name, actual, path, st, readTwice);
    return;
  }
  Access access = Access::kReadWrite;
  int fd = ::open(actual.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    int first = errno;
    if (first == EACCES || first == EROFS || first == EPERM || first == ETXTBSY) {
      fd = ::open(actual.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        int second = errno;
        fatalAt(second == ENOENT || second == EACCES || second == EPERM ? 9 : openErrorNumber(second),
                number, path);
      }
      access = Access::kReadOnly;
    } else {
      fatalAt(openErrorNumber(first), number, path);
    }
  }
  table[number] = std::make_unique<Unit>(number, fd, name, path, access, false);
}

void connectScratch(int number) {
  UnitTable& table = units();
  auto it = table.find(number);
  if (it != table.end()) releaseUnit(it);
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/recio-XXXXXX";
  int fd = createTemporaryFile(pattern, O_CLOEXEC);
  if (fd < 0) fatalAt(30, number, pattern);
  table[number] = std::make_unique<Unit>(number, fd, std::string(), pattern, Access::kReadWrite, true);
}

}  // namespace

Unit* findUnit(int number) {
  UnitTable& table = units();
  auto it = table.find(number);
  return it == table.end() ? nullptr : it->second.get();
}

Unit& unitFor(int number) {
  if (Unit* u = findUnit(number)) return *u;
  if (number == kConsole) {
    auto unit = std::make_unique<Unit>(kConsole, 1, "stdout", "stdout", Access::kReadWrite, false);
    Unit& ref = *unit;
    units()[kConsole] = std::move(unit);
    return ref;
  }
  connect(number, "unit." + std::to_string(number), false);
  return *findUnit(number);
}

std::string diagnosticPath(int number) {
  if (Unit* u = findUnit(number)) return u->fullPath();
  if (number == kConsole) return "stdout";
  return resolvePath("unit." + std::to_string(number));
}

void forgetStreamsRead() { streamsRead().clear(); }

bool closeAllUnits(int* failedUnit, std::string* failedPath) {
  UnitTable& table = units();
  bool ok = true;
  while (!table.empty()) {
    std::unique_ptr<Unit> unit = std::move(table.begin()->second);
    table.erase(table.begin());
    if (!unit->release() && ok) {
      ok = false;
      if (failedUnit != nullptr) *failedUnit = unit->number();
      if (failedPath != nullptr) *failedPath = unit->fullPath();
    }
  }
  return ok;
}

}  // namespace detail

void open(int unit, std::string_view name, Status status) {
  if (status == Status::kScratch) {
    detail::connectScratch(unit);
  } else {
    detail::connect(unit, name, status == Status::kReadTwice);
  }
}

void close(int unit) {
  auto& table = detail::units();
  auto it = table.find(unit);
  if (it != table.end()) detail::releaseUnit(it);
}

void backspace(int unit) {
  if (detail::Unit* u = detail::findUnit(unit)) u->backspace();
}

void endfile(int unit) { detail::unitFor(unit).endHere(); }

bool onlyBlankRecordsLeft(int unit) { return detail::unitFor(unit).onlyBlankRecordsLeft(); }

void closeAll() {
  detail::closeAllUnits();
  detail::forgetStreamsRead();
}

}  // namespace recio
