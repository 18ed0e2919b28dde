#include "constants_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "format_number.h"
#include "parser.h"
#include "recio.h"

namespace attrlist {

int32_t readConstantsToEndMarker(int unit, const FileName& name, const EndMarker& marker, RecordStore& store,
                                 std::vector<double>& values) {
  recio::open(unit, name.view());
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

void readConstantsByCount(int unit, const FileName& name, int32_t count, RecordStore& store,
                          std::vector<double>& values, const EndMarker& marker, ConstantsTail* tail) {
  static PackedList record;
  recio::open(unit, name.view());
  double value = 0.0;
  for (int32_t k = 1; k <= count; ++k) {
    readValueLine(unit, value, record);
    store.append(record);
    values.push_back(value);
  }
  if (tail != nullptr) {
    *tail = ConstantsTail::kEnd;
    if (!recio::onlyBlankRecordsLeft(unit)) {
      readValueLine(unit, value, record);
      if (!holdsEndMarker(record.text(), marker)) *tail = ConstantsTail::kMoreConstants;
    }
  }
  recio::close(unit);
}

std::string constantsFileText(const RecordStore& store, const std::vector<double>& values, int32_t count,
                              char quote, const EndMarker& marker, AttributeOrder order) {
  static PackedList record;
  recio::checkBound(count, 0, store.size());
  recio::checkBound(count, 0, static_cast<long long>(values.size()));
  std::string out;
  // Each line: the 22-column number, a blank, the quoted text (longer than the packed text by
  // its brackets and separators) and the line end.
  out.reserve(static_cast<size_t>(store.textEnd(count)) + static_cast<size_t>(count) * 48 + 64);
  for (int32_t k = 1; k <= count; ++k) {
    store.fetch(k, record);
    recio::appendEw(out, values[static_cast<size_t>(k - 1)], 22, 15);
    out.push_back(' ');
    out.push_back(quote);
    out.append(normalizedText(record, order));
    out.push_back(quote);
    out.append("\r\n");
  }
  // The terminator is one free-format write of three texts: a leading blank, then the texts.
  out.append("  0.0   ").push_back(quote);
  out.append("<I(").append(marker.view()).append(")>").push_back(quote);
  out.append(" CONSTANTS\r\n");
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

bool writeAll(int fd, const std::string& contents) {
  size_t done = 0;
  while (done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `contents` to a new file beside `target` and renames it over `target`; false (and no
// new file left) on any failure, `target` untouched.
bool replaceSafely(const std::string& target, const std::string& contents) {
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  // A file the program may not write is not replaced behind its back.
  if (exists && access(target.c_str(), W_OK) != 0) return false;
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = dir + "/." + base + ".XXXXXX";
  FileSizeSignalIgnored guard;
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  mode_t mode = 0666;
  if (exists) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  bool ok = fchmod(fd, mode) == 0 && writeAll(fd, contents) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  if (int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    fsync(d);
    close(d);
  }
  return true;
}

}  // namespace

void replaceFile(int unit, const FileName& name, const std::string& contents) {
  std::string target = resolvedName(name.view());
  // A symbolic link stays a link: its target is what gets replaced.
  if (char* real = realpath(target.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  if (replaceSafely(target, contents)) return;
  // Reported as the failed write of the unit the file is written on; opening it does not change it.
  recio::open(unit, name.view());
  recio::fatal(38, unit);
}

void writeConstantsFile(int unit, const FileName& name, const RecordStore& store, const std::vector<double>& values,
                        int32_t count, char quote, const EndMarker& marker, AttributeOrder order) {
  const std::string contents = constantsFileText(store, values, count, quote, marker, order);
  replaceFile(unit, name, contents);
}

}  // namespace attrlist
