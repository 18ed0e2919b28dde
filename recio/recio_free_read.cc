// Free-format read: values separated by blanks, tabs, commas or line ends, over as many records as
// the items need. Texts may be quoted (a doubled quote stands for one); a slash ends the statement;
// "r*value" and "r*" repeat a value or a null; null values leave their items as they were.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "format_number.h"
#include "recio.h"
#include "recio_items.h"
#include "recio_termination.h"
#include "recio_unit.h"

namespace recio {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool endsUnquoted(char c) { return c == ' ' || c == '\t' || c == ',' || c == '/'; }

// Where a quoted text that runs over records or holds doubled quotes is gathered: one buffer
// for every read, so that reads allocate nothing once it has grown to the longest such text.
std::string& gatheredText() {
  static std::string text;
  return text;
}

class FreeReader {
 public:
  FreeReader(int number, const Item* begin, const Item* end)
      : number_(number), unit_(detail::unitFor(number)), cursor_(begin, end) {}

  void run() {
    loadRecord();
    if (cursor_.done()) return;  // an empty list still takes one record
    bool afterSeparatorComma = true;  // a comma now stands for a null value
    while (!cursor_.done()) {
      skipBlanksAcrossRecords();
      char c = record_[pos_];
      if (c == '/') return;
      if (c == ',') {
        ++pos_;
        if (afterSeparatorComma) cursor_.next();  // null value: the item keeps its value
        afterSeparatorComma = true;
        continue;
      }
      afterSeparatorComma = false;
      long repeat = repeatCount();
      if (repeat > 0 && (pos_ >= record_.size() || endsUnquoted(record_[pos_]))) {
        for (long r = 0; r < repeat && !cursor_.done(); ++r) cursor_.next();  // r null values
        continue;
      }
      bool quoted = scanValue();
      if (repeat == 0) repeat = 1;
      for (long r = 0; r < repeat && !cursor_.done(); ++r) assign(cursor_.next(), quoted);
    }
  }

 private:
  [[noreturn]] void fail(int n) { detail::fatalAt(n, number_, unit_.fullPath()); }

  // The record views the unit's buffer: it stays valid until the next record is loaded.
  void loadRecord() {
    if (!unit_.nextRecord(record_)) fail(24);
    pos_ = 0;
  }

  // Past the part of a cut record the layer holds, the statement cannot tell what follows.
  void checkHeld() {
    if (pos_ >= record_.size() && unit_.recordCut()) fail(39);
  }

  void skipBlanksAcrossRecords() {
    for (;;) {
      while (pos_ < record_.size() && isBlank(record_[pos_])) ++pos_;
      if (pos_ < record_.size()) return;
      checkHeld();
      loadRecord();
    }
  }

  // A quoted text longer than any item is kept only as far as an item can take it, however
  // many records it runs over.
  static void keep(std::string& text, std::string_view part) {
    const size_t room = detail::Unit::kLongestHeldRecord - std::min(text.size(), detail::Unit::kLongestHeldRecord);
    text.append(part.data(), std::min(part.size(), room));
  }

  // A leading "r*" (digits and a star): its count, with the position moved past the star; 0 when
  // the value has no repeat count. A count of zero is malformed.
  long repeatCount() {
    size_t i = pos_;
    long r = 0;
    while (i < record_.size() && record_[i] >= '0' && record_[i] <= '9') {
      if (r < 1000000000) r = r * 10 + (record_[i] - '0');
      ++i;
    }
    if (i == pos_ || i >= record_.size() || record_[i] != '*') return 0;
    if (r == 0) fail(59);
    pos_ = i + 1;
    return r;
  }

  // Reads the value at the position into value_; true when it was quoted.
  bool scanValue() {
    char q = pos_ < record_.size() ? record_[pos_] : ' ';
    if (q == '\'' || q == '"') {
      ++pos_;
      scanQuoted(q);
      // Whatever follows the closing quote up to the next separator is passed over.
      while (pos_ < record_.size() && !endsUnquoted(record_[pos_])) ++pos_;
      return true;
    }
    size_t start = pos_;
    while (pos_ < record_.size() && !endsUnquoted(record_[pos_])) ++pos_;
    checkHeld();
    value_ = record_.substr(start, pos_ - start);
    return false;
  }

  // Reads a quoted text from the position (just past its opening quote `q`) up to its closing
  // quote, leaving the position after that quote. A doubled quote stands for one; the text
  // goes on over the line end, which is not part of it. A text that closes in its record
  // without a doubled quote is viewed where it stands; any other is gathered piece by piece.
  void scanQuoted(char q) {
    size_t close = record_.find(q, pos_);
    if (close != std::string_view::npos && !(close + 1 < record_.size() && record_[close + 1] == q)) {
      value_ = record_.substr(pos_, close - pos_);
      pos_ = close + 1;
      return;
    }
    std::string& text = gatheredText();
    text.clear();
    for (;;) {
      if (pos_ >= record_.size()) {
        checkHeld();
        loadRecord();
        continue;
      }
      close = record_.find(q, pos_);
      const size_t stop = close == std::string_view::npos ? record_.size() : close;
      keep(text, record_.substr(pos_, stop - pos_));
      pos_ = stop;
      if (close == std::string_view::npos) continue;
      ++pos_;
      if (pos_ < record_.size() && record_[pos_] == q) {
        keep(text, record_.substr(pos_, 1));
        ++pos_;
        continue;
      }
      break;
    }
    value_ = text;
  }

  void assign(const detail::Element<void*>& e, bool quoted) {
    if (e.kind == Item::Kind::kText) {
      char* dst = static_cast<char*>(e.ptr);
      size_t n = std::min(value_.size(), e.textLength);
      std::memcpy(dst, value_.data(), n);
      std::memset(dst + n, ' ', e.textLength - n);
      return;
    }
    if (quoted) fail(64);
    char c0 = value_.empty() ? ' ' : value_[0];
    char c1 = value_.size() > 1 ? value_[1] : ' ';
    char head = c0 == '.' ? c1 : c0;
    if (head == 'T' || head == 't' || head == 'F' || head == 'f') {
      storeNumber(e, head == 'T' || head == 't' ? -1.0 : 0.0, true, head == 'T' || head == 't' ? -1 : 0);
      return;
    }
    double v = 0;
    bool isInteger = false;
    NumberStatus s = parseNumber(value_, 0, &v, &isInteger);
    if (s == NumberStatus::kMalformed) fail(59);
    if (s == NumberStatus::kOutOfRange) fail(64);
    int64_t exact = 0;
    bool exactOk = isInteger && parseInteger(value_, &exact) == NumberStatus::kOk;
    if (isInteger && !exactOk && e.kind != Item::Kind::kReal64 && e.kind != Item::Kind::kReal32) fail(64);
    storeNumber(e, v, exactOk, exact);
  }

  // Stores a number; an integer item takes the exact integer when there is one, otherwise the
  // value cut toward zero; a value out of the item's range ends the run, nothing wraps.
  void storeNumber(const detail::Element<void*>& e, double v, bool haveExact, int64_t exact) {
    switch (e.kind) {
      case Item::Kind::kReal64:
        std::memcpy(e.ptr, &v, sizeof v);
        return;
      case Item::Kind::kReal32: {
        if (std::fabs(v) > FLT_MAX) fail(64);
        float x = static_cast<float>(v);
        std::memcpy(e.ptr, &x, sizeof x);
        return;
      }
      default:
        break;
    }
    int64_t w;
    if (haveExact) {
      w = exact;
    } else {
      double t = std::trunc(v);
      if (!(t >= -9.2e18 && t <= 9.2e18)) fail(64);
      w = static_cast<int64_t>(t);
    }
    if (e.kind == Item::Kind::kInt32) {
      if (w < INT32_MIN || w > INT32_MAX) fail(64);
      int32_t x = static_cast<int32_t>(w);
      std::memcpy(e.ptr, &x, sizeof x);
    } else {
      if (w < INT16_MIN || w > INT16_MAX) fail(64);
      int16_t x = static_cast<int16_t>(w);
      std::memcpy(e.ptr, &x, sizeof x);
    }
  }

  int number_;
  detail::Unit& unit_;
  detail::InCursor cursor_;
  std::string_view record_;
  size_t pos_ = 0;
  std::string_view value_;  // the value scanned: part of the record or the gathered text
};

void readFree(int unit, const Item* begin, const Item* end) { FreeReader(unit, begin, end).run(); }

}  // namespace

void read(int unit, std::initializer_list<Item> items) { readFree(unit, items.begin(), items.end()); }

void read(int unit, const std::vector<Item>& items) { readFree(unit, items.data(), items.data() + items.size()); }

}  // namespace recio
