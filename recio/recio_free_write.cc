// Free-format write: one statement begins a new line; lines hold at most 80 characters; a text
// that begins a line or follows a number gets one blank in front; integers take 12 columns and
// reals 24; an item that does not fit starts a new line, and a text longer than a fresh line can
// hold is cut into pieces, one per line.
#include <cstring>
#include <string>

#include "format_number.h"
#include "recio.h"
#include "recio_items.h"
#include "recio_unit.h"

namespace recio {
namespace {

constexpr size_t kLineLength = 80;

class FreeWriter {
 public:
  explicit FreeWriter(detail::Unit& unit) : unit_(unit) {}

  void text(std::string_view s) {
    if (!line_.empty()) {
      size_t need = s.size() + (lastWasNumber_ ? 1 : 0);
      if (line_.size() + need <= kLineLength) {
        if (lastWasNumber_) line_ += ' ';
        line_.append(s.data(), s.size());
        lastWasNumber_ = false;
        return;
      }
      newLine();
    }
    // A fresh line: one blank, then as much of the text as fits; the rest on following lines.
    for (;;) {
      size_t piece = std::min(s.size(), kLineLength - 1);
      line_ += ' ';
      line_.append(s.data(), piece);
      s.remove_prefix(piece);
      if (s.empty()) break;
      newLine();
    }
    lastWasNumber_ = false;
  }

  void integer(int64_t v) {
    if (line_.size() + 12 > kLineLength) newLine();
    appendFreeInt(line_, v);
    lastWasNumber_ = true;
  }

  void real(double x) {
    if (line_.size() + 24 > kLineLength) newLine();
    appendFreeReal(line_, x);
    lastWasNumber_ = true;
  }

  void finish() { unit_.writeRecord(line_); }

 private:
  void newLine() {
    unit_.writeRecord(line_);
    line_.clear();
    lastWasNumber_ = false;
  }

  detail::Unit& unit_;
  std::string line_;
  bool lastWasNumber_ = false;
};

void writeFree(int unitNumber, const OutItem* begin, const OutItem* end) {
  FreeWriter writer(detail::unitFor(unitNumber));
  detail::OutCursor cursor(begin, end);
  while (!cursor.done()) {
    detail::Element<const void*> e = cursor.next();
    switch (e.kind) {
      case Item::Kind::kText:
        writer.text(std::string_view(static_cast<const char*>(e.ptr), e.textLength));
        break;
      case Item::Kind::kInt32: {
        int32_t v;
        std::memcpy(&v, e.ptr, sizeof v);
        writer.integer(v);
        break;
      }
      case Item::Kind::kInt16: {
        int16_t v;
        std::memcpy(&v, e.ptr, sizeof v);
        writer.integer(v);
        break;
      }
      case Item::Kind::kReal64: {
        double v;
        std::memcpy(&v, e.ptr, sizeof v);
        writer.real(v);
        break;
      }
      case Item::Kind::kReal32: {
        float v;
        std::memcpy(&v, e.ptr, sizeof v);
        writer.real(v);
        break;
      }
    }
  }
  writer.finish();
}

}  // namespace

void write(int unit, std::initializer_list<OutItem> items) { writeFree(unit, items.begin(), items.end()); }

void write(int unit, const std::vector<OutItem>& items) {
  writeFree(unit, items.data(), items.data() + items.size());
}

}  // namespace recio
