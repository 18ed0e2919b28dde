// The record-I/O layer of the model-file programs: numbered units connected to files by name,
// text records read and written in free format or through a fixed layout, a scratch file,
// stepping back one record, and one uniform way of failing (a diagnostic line on standard error
// and the exit status of its error number).
//
// A call reads the way the programs' statements do:
//   recio::open(10, name);
//   recio::read(10, {fileName, listingName, flag});            // free-format read
//   static const recio::Layout kValueLine("(E22.15,1X,A)");     // parsed once
//   recio::write(3, kValueLine, {value, record});               // formatted write
//   recio::write(recio::kConsole, {" /* n=", count});           // free-format write to the console
#ifndef RECIO_RECIO_H_
#define RECIO_RECIO_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_text.h"

namespace recio {

using attrlist::Text;
using attrlist::TextRef;

/// The console unit, written `*` in the programs: standard output.
constexpr int kConsole = -1;

/// How `open` connects a unit.
enum class Status {
  kOpenOrCreate,  ///< open the named file for reading and writing, creating it empty if missing
  kReadTwice,     ///< as kOpenOrCreate, for a file the program reads again, looks ahead in or
                  ///< replaces after reading: one that is not a regular file (a pipe, a device)
                  ///< cannot be read twice and is refused with diagnostic 43
  kScratch,       ///< a new nameless temporary file, removed when the unit is closed
};

/// One item a read fills: a fixed text field, an integer or real variable, or an array of them.
class Item {
 public:
  enum class Kind { kText, kInt32, kInt16, kReal64, kReal32 };

  Item(TextRef text) : kind_(Kind::kText), ptr_(text.data()), count_(1), textLen_(text.size()) {}
  template <size_t N>
  Item(Text<N>& text) : Item(text.ref()) {}
  Item(int32_t& v) : kind_(Kind::kInt32), ptr_(&v) {}
  Item(int16_t& v) : kind_(Kind::kInt16), ptr_(&v) {}
  Item(double& v) : kind_(Kind::kReal64), ptr_(&v) {}
  Item(float& v) : kind_(Kind::kReal32), ptr_(&v) {}
  /// Arrays: the elements are moved in index order.
  static Item array(int32_t* v, size_t n) { return Item(Kind::kInt32, v, n, 0); }
  static Item array(int16_t* v, size_t n) { return Item(Kind::kInt16, v, n, 0); }
  static Item array(double* v, size_t n) { return Item(Kind::kReal64, v, n, 0); }
  static Item array(float* v, size_t n) { return Item(Kind::kReal32, v, n, 0); }
  /// An array of `n` text fields of `len` characters each, stored one after another.
  static Item textArray(char* v, size_t len, size_t n) { return Item(Kind::kText, v, n, len); }

  Kind kind() const { return kind_; }
  void* ptr() const { return ptr_; }
  size_t count() const { return count_; }
  size_t textLength() const { return textLen_; }

 private:
  Item(Kind k, void* p, size_t n, size_t len) : kind_(k), ptr_(p), count_(n), textLen_(len) {}
  Kind kind_;
  void* ptr_;
  size_t count_ = 1;
  size_t textLen_ = 0;
};

/// One item a write takes: a text (written at its full length), an integer, a real, or an array.
class OutItem {
 public:
  using Kind = Item::Kind;

  OutItem(std::string_view text) : kind_(Kind::kText), ptr_(text.data()), count_(1), textLen_(text.size()) {}
  OutItem(const char* text) : OutItem(std::string_view(text)) {}
  OutItem(const std::string& text) : OutItem(std::string_view(text)) {}
  OutItem(TextRef text) : OutItem(text.view()) {}
  template <size_t N>
  OutItem(const Text<N>& text) : OutItem(text.view()) {}
  OutItem(const int32_t& v) : kind_(Kind::kInt32), ptr_(&v) {}
  OutItem(const int16_t& v) : kind_(Kind::kInt16), ptr_(&v) {}
  OutItem(const double& v) : kind_(Kind::kReal64), ptr_(&v) {}
  OutItem(const float& v) : kind_(Kind::kReal32), ptr_(&v) {}
  static OutItem array(const int32_t* v, size_t n) { return OutItem(Kind::kInt32, v, n, 0); }
  static OutItem array(const int16_t* v, size_t n) { return OutItem(Kind::kInt16, v, n, 0); }
  static OutItem array(const double* v, size_t n) { return OutItem(Kind::kReal64, v, n, 0); }
  static OutItem array(const float* v, size_t n) { return OutItem(Kind::kReal32, v, n, 0); }
  static OutItem textArray(const char* v, size_t len, size_t n) { return OutItem(Kind::kText, v, n, len); }

  Kind kind() const { return kind_; }
  const void* ptr() const { return ptr_; }
  size_t count() const { return count_; }
  size_t textLength() const { return textLen_; }

 private:
  OutItem(Kind k, const void* p, size_t n, size_t len) : kind_(k), ptr_(p), count_(n), textLen_(len) {}
  Kind kind_;
  const void* ptr_;
  size_t count_ = 1;
  size_t textLen_ = 0;
};

/// A fixed record layout in the field-descriptor notation, e.g. "(E22.15,1X,A)". Layouts are
/// constants of the programs: parse each once (a function-local static) and reuse it.
/// Descriptors: Iw, Fw.d, Ew.d, A, Aw, nX, "/", 'literal' (or "literal"), repeat counts before a
/// descriptor or a group ("10I7", "2(I3,1X)"), and the unlimited group "*(...)".
class Layout {
 public:
  /// Parses `notation`; a malformed notation is a fault of the program and throws
  /// std::invalid_argument.
  explicit Layout(std::string_view notation);
  ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  struct Program;  // the parsed descriptors
  const Program& program() const { return *program_; }

 private:
  std::unique_ptr<Program> program_;
};

/// Connects `unit` to the file `name` (blanks at both ends dropped). A pipe or device that a
/// unit has already read from and closed is a stream that cannot be read again: opening it again
/// ends the run with diagnostic 43, as kReadTwice does at its first open.
void open(int unit, std::string_view name, Status status = Status::kOpenOrCreate);
/// Writes out pending output and disconnects `unit`; an unconnected unit is left alone.
void close(int unit);
/// Positions `unit` at the start of the record it last read or wrote. A unit that is not a
/// regular file cannot move back: the run ends with diagnostic 43.
void backspace(int unit);
/// Ends the file of `unit` at its position: the records after it are cut away now, as the
/// next write would cut them (right after `open`, the file is emptied). A file that cannot be
/// written ends the run with the write diagnostic.
void endfile(int unit);
/// True when only blank records (blanks and tabs) are left on `unit` after its position, so that
/// a further free-format read would meet the end of the file; the position stays. A unit that
/// is not a regular file cannot look ahead: the run ends with diagnostic 43.
bool onlyBlankRecordsLeft(int unit);

/// Free-format read of `items` from `unit`, starting at the next record.
void read(int unit, std::initializer_list<Item> items);
void read(int unit, const std::vector<Item>& items);
/// Free-format write of `items` to `unit` (or kConsole), starting a new line.
void write(int unit, std::initializer_list<OutItem> items);
void write(int unit, const std::vector<OutItem>& items);

/// Formatted read of `items` from `unit` through `layout`.
void read(int unit, const Layout& layout, std::initializer_list<Item> items);
void read(int unit, const Layout& layout, const std::vector<Item>& items);
/// Formatted write of `items` to `unit` (or kConsole) through `layout`. A number too wide for its
/// field is written as asterisks, with the non-fatal report 63 on standard error.
void write(int unit, const Layout& layout, std::initializer_list<OutItem> items);
void write(int unit, const Layout& layout, const std::vector<OutItem>& items);

/// Closes every unit (pending output written, scratch files removed) without ending the program,
/// and forgets which pipes and devices were read. Tests call it between cases to start from a
/// layer with no unit connected.
void closeAll();

/// What ends a run when the layer is built to throw (the build option TOOLCHAIN_RECIO_THROWS):
/// `stop`, `fatal` and `capacityExceeded` close every unit as always and then throw this with
/// the exit status instead of ending the process, so that a harness running many inputs in one
/// process sees every designed end as a normal one.
struct RunEnded {
  explicit RunEnded(int s) : status(s) {}
  int status;
};

/// Ends the program: every unit closed (pending output written, scratch files removed), then
/// exit with `status` (0 for a normal or early end, 1 after a program's own error message).
[[noreturn]] void stop(int status = 0);
/// Ends the program with the fatal diagnostic `number` for `unit` (its message names the unit
/// and the full path of its file).
[[noreturn]] void fatal(int number, int unit);
/// Ends the program with diagnostic 161: a table index outside its declared bounds.
[[noreturn]] void capacityExceeded();
/// Ends the program with diagnostic 41: the system gave no more memory. Writes its line without
/// taking memory itself.
[[noreturn]] void outOfMemory();

/// Checks a 1-based or 0-based index against its table's bound: `index` must lie in
/// [lowest, highest], otherwise the run ends with diagnostic 161.
inline void checkBound(long long index, long long lowest, long long highest) {
  if (index < lowest || index > highest) capacityExceeded();
}

}  // namespace recio

#endif  // RECIO_RECIO_H_
