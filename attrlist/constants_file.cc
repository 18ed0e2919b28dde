#include "constants_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "format_number.h"
#include "parser.h"
#include "recio.h"
#include "temporary_files.h"

namespace attrlist {

namespace {
std::string resolvedName(std::string_view name);

// Makes room in `store` and `values` for the constants of a file of `bytes` bytes, so that
// reading them moves nothing already stored: room for a value line per 32 bytes, which model
// files seldom pass, and an attribute per 3, the fewest characters an attribute takes ("a()").
// A table that moved as it grew would hold its old and new copies at once, and the table of
// attribute lengths is the largest of a file of many short attributes. Room is only reserved:
// memory is taken as the entries arrive. Reading past these estimates still works, it only moves
// the stores as they grow.
void reserveForFile(int64_t bytes, RecordStore& store, std::vector<double>& values) {
  const int64_t lines = bytes / 32 + 16;
  const int32_t entries = static_cast<int32_t>(std::min<int64_t>(lines, store.maxEntries()));
  store.reserve(entries, static_cast<int32_t>(std::min<int64_t>(bytes / 3 + 16, store.maxAttributes())),
                static_cast<int32_t>(std::min<int64_t>(bytes, store.maxCharacters())));
  values.reserve(values.size() + static_cast<size_t>(entries));
}

}  // namespace

int32_t readConstantsToEndMarker(int unit, const FileName& name, const EndMarker& marker, RecordStore& store,
                                 std::vector<double>& values) {
  struct stat file;
  if (stat(resolvedName(name.view()).c_str(), &file) == 0 && S_ISREG(file.st_mode)) {
    reserveForFile(static_cast<int64_t>(file.st_size), store, values);
  }
  // The file is replaced once read: a pipe or device would be replaced by a regular file.
  recio::open(unit, name.view(), recio::Status::kReadTwice);
  RecordList list;
  list.unit = unit;
  list.endMarker = marker;
  list.valueLines = true;
  list.store = [&store, &values](const PackedList& record, double value) {
    store.append(record);
    values.push_back(value);
  };
  const int32_t count = readRecordList(list);
  recio::close(unit);
  return count;
}

namespace {

// Reads one value line and parses its record.
void readValueLine(int unit, double& value, PackedList& record) {
  static Field line;
  recio::read(unit, {value, line});
  int32_t j = 0;
  ISCHBU(j, line, '<');
  POLNIM(j, line, record);
}

// The name as the record-I/O layer opens it: as written, or, when that does not exist, the one
// entry of its directory that matches it without regard to case.
std::string resolvedName(std::string_view name) {
  std::string path(trimRight(name));
  while (!path.empty() && path.front() == ' ') path.erase(path.begin());
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) == 0) return path;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string match;
  int matches = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, base.c_str()) == 0) {
        match = e->d_name;
        ++matches;
      }
    }
    closedir(d);
  }
  if (matches != 1) return path;
  return slash == std::string::npos ? match : path.substr(0, slash + 1) + match;
}

}  // namespace

namespace {

// The terminator line's record: the one attribute I that holds an end marker.
bool isTerminatorRecord(const PackedList& record) { return record.na == 1 && record.name(0) == "I"; }

}  // namespace

void readConstantsByCount(int unit, const FileName& name, int32_t count, RecordStore& store,
                          std::vector<double>& values, const EndMarker& marker, ConstantsTail* tail) {
  static PackedList record;
  // The file is looked ahead in and replaced once read: it must be a regular file.
  recio::open(unit, name.view(), recio::Status::kReadTwice);
  double value = 0.0;
  if (tail != nullptr) *tail = ConstantsTail::kEnd;
  for (int32_t k = 1; k <= count; ++k) {
    readValueLine(unit, value, record);
    if (tail != nullptr && holdsEndMarker(record.text(), marker)) {
      *tail = ConstantsTail::kTooFew;
      recio::close(unit);
      return;
    }
    store.append(record);
    values.push_back(value);
  }
  if (tail != nullptr && !recio::onlyBlankRecordsLeft(unit)) {
    readValueLine(unit, value, record);
    if (!holdsEndMarker(record.text(), marker)) {
      *tail = isTerminatorRecord(record) ? ConstantsTail::kOtherEndMarker : ConstantsTail::kMoreConstants;
    }
  }
  recio::close(unit);
}

namespace {

// The columns of a value line: the number, a blank, the quoted text and the line end.
constexpr int kValueColumns = 22;
constexpr int kValueDigits = 15;
constexpr size_t kLineRoom = kValueColumns + 2 + kNormalizedTextRoom + 3;

// Writes the normalised text of constant k, read in place in the store in stored order, and
// returns its end. The bounds are those a copy of the entry into a packed list checks.
char* writeStoredText(char* to, const RecordStore& store, int32_t k) {
  recio::checkBound(k, 1, store.size());
  const int32_t na = store.attributeCount(k);
  recio::checkBound(na, 0, kMaxAttributes);
  const std::string_view text = store.text(k);
  recio::checkBound(static_cast<long long>(text.size()), 0, kTextLength);
  return writeNormalizedText(to, text, na, store.fullLengths(k), store.nameLengths(k));
}

// Writes the normalised text of constant k in another order, through a copy of the entry into
// a packed list (the text is at most 480 characters), and returns its end.
char* writeOrderedText(char* to, const RecordStore& store, int32_t k, AttributeOrder order) {
  static PackedList record;
  store.fetch(k, record);
  const std::string text = normalizedText(record, order);
  return to + text.copy(to, std::min(text.size(), kNormalizedTextRoom));
}

// Writes constant k's value line to `to` (room for kLineRoom characters) and returns its end:
// the 22-column number, a blank, the quoted normalised text, the line end. Constants 1 to k
// are in both `store` and `values` (checkConstantCount).
char* writeConstantLine(char* to, const RecordStore& store, const std::vector<double>& values, int32_t k,
                        char quote, AttributeOrder order) {
  recio::writeEw(to, values[static_cast<size_t>(k - 1)], kValueColumns, kValueDigits);
  to += kValueColumns;
  *to++ = ' ';
  *to++ = quote;
  to = order == AttributeOrder::kStored ? writeStoredText(to, store, k) : writeOrderedText(to, store, k, order);
  *to++ = quote;
  *to++ = '\r';
  *to++ = '\n';
  return to;
}

// The terminator is one free-format write of three texts: a leading blank, then the texts.
void appendTerminator(std::string& out, char quote, const EndMarker& marker) {
  out.append("  0.0   ").push_back(quote);
  out.append("<I(").append(marker.view()).append(")>").push_back(quote);
  out.append(" CONSTANTS\r\n");
}

void checkConstantCount(const RecordStore& store, const std::vector<double>& values, int32_t count) {
  recio::checkBound(count, 0, store.size());
  recio::checkBound(count, 0, static_cast<long long>(values.size()));
}

}  // namespace

std::string constantsFileText(const RecordStore& store, const std::vector<double>& values, int32_t count,
                              char quote, const EndMarker& marker, AttributeOrder order) {
  checkConstantCount(store, values, count);
  std::string out;
  // Each line: the 22-column number, a blank, the quoted text (longer than the packed text by
  // its brackets and separators) and the line end.
  out.reserve(static_cast<size_t>(store.textEnd(count)) + static_cast<size_t>(count) * 48 + 64);
  char line[kLineRoom];
  for (int32_t k = 1; k <= count; ++k) {
    out.append(line, static_cast<size_t>(writeConstantLine(line, store, values, k, quote, order) - line));
  }
  appendTerminator(out, quote, marker);
  return out;
}

namespace {

// Ignores the signal of an exceeded file-size limit while the new file is written, so that the
// write fails with an error the rewrite can handle instead of ending the program mid-way.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &saved_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

// A new file created beside the one it replaces, written in pieces and renamed over it once
// complete and flushed. Every step answers false on failure; the new file is then removed
// and the old one is untouched. Until it is renamed the new file is a temporary file of the
// program: should the run end before (a record found too long while the contents are still
// being written, or a signal from outside such as SIGINT or SIGTERM), it is removed on the way out.
class Replacement {
 public:
  explicit Replacement(std::string target) : target_(std::move(target)) {}
  ~Replacement() { abandon(); }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  bool create() {
    struct stat old;
    const bool exists = stat(target_.c_str(), &old) == 0;
    // A file the program may not write is not replaced behind its back.
    if (exists && access(target_.c_str(), W_OK) != 0) return false;
    const size_t slash = target_.rfind('/');
    dir_ = slash == std::string::npos ? "." : (slash == 0 ? "/" : target_.substr(0, slash));
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string name = dir_ + "/." + base + ".XXXXXX";
    if (name.size() > PATH_MAX) return false;
    fd_ = recio::createTemporaryFile(name, O_CLOEXEC);
    if (fd_ < 0) return false;
    temp_ = std::move(name);
    mode_t mode = 0666;
    if (exists) {
      keepOwnerOf(old);
      mode = old.st_mode & 07777;
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode &= ~mask;
    }
    return fchmod(fd_, mode) == 0;
  }

  bool write(std::string_view bytes) {
    const off_t start = written_;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
      written_ += n;
    }
    startWriteback(start, written_ - start);
    return true;
  }

  bool commit() {
    bool ok = fsync(fd_) == 0;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && recio::renameTemporaryFile(temp_, target_) == 0;
    if (!ok) return false;
    temp_.clear();
    if (int d = open(dir_.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
      fsync(d);
      close(d);
    }
    return true;
  }

 private:
  // The new file gets the old one's owner and group where the process may set them, as `sed -i`
  // does: a run as root keeps both, another user keeps the group when a member of it. Where it
  // may not, the new file stays the process's own, which is no failure. Set before the mode,
  // which a change of owner may cut of its set-id bits.
  void keepOwnerOf(const struct stat& old) {
    if (fchown(fd_, old.st_uid, old.st_gid) != 0) (void)!fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
  }

  void abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) recio::removeTemporaryFile(temp_);
    temp_.clear();
  }

  // Starts the system writing the bytes just written to the disk, without waiting for it, so
  // that the flush before the rename finds most of the file written already. Only a hint: any
  // failure shows in that flush.
  void startWriteback(off_t offset, off_t length) {
#ifdef SYNC_FILE_RANGE_WRITE
    if (length > 0) sync_file_range(fd_, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)length;
#endif
  }

  std::string target_;
  std::string dir_;
  std::string temp_;
  int fd_ = -1;
  off_t written_ = 0;
  FileSizeSignalIgnored guard_;
};

// The file that a replacement of `name` writes: the name as the layer opens it, and for a
// symbolic link its target, so that the link stays a link.
std::string replacementTarget(const FileName& name) {
  std::string target = resolvedName(name.view());
  if (char* real = realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// Ends the run with the write diagnostic of `unit` for the file `name`, which is reported as
// the failed write of the unit the file is written on; opening it does not change it.
[[noreturn]] void replacementFailed(int unit, const FileName& name) {
  recio::open(unit, name.view());
  recio::fatal(38, unit);
}

}  // namespace

void replaceFile(int unit, const FileName& name, const std::string& contents) {
  {
    Replacement file(replacementTarget(name));
    if (file.create() && file.write(contents) && file.commit()) return;
  }
  replacementFailed(unit, name);
}

void writeConstantsFile(int unit, const FileName& name, const RecordStore& store, const std::vector<double>& values,
                        int32_t count, char quote, const EndMarker& marker, AttributeOrder order) {
  checkConstantCount(store, values, count);
  // Written in pieces of this size, so that the whole new contents are never held at once.
  constexpr size_t kPiece = 256 * 1024;
  bool ok;
  {
    Replacement file(replacementTarget(name));
    ok = file.create();
    std::unique_ptr<char[]> piece(new char[kPiece + kLineRoom]);
    char* end = piece.get();
    // Every line is built even after a failed write, so that a record too long for its field
    // is reported before a write failure, as when the whole text is built first.
    for (int32_t k = 1; k <= count; ++k) {
      end = writeConstantLine(end, store, values, k, quote, order);
      if (static_cast<size_t>(end - piece.get()) >= kPiece) {
        ok = ok && file.write(std::string_view(piece.get(), static_cast<size_t>(end - piece.get())));
        end = piece.get();
      }
    }
    std::string last(piece.get(), end);
    appendTerminator(last, quote, marker);
    ok = ok && file.write(last) && file.commit();
  }
  if (!ok) replacementFailed(unit, name);
}

}  // namespace attrlist
