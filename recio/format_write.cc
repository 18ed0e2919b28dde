// Formatted write: items converted through a record layout. Each statement begins a new record;
// a number too wide for its field is written as asterisks with the non-fatal report 63.
#include <cmath>
#include <cstring>
#include <string>

#include "format_number.h"
#include "layout.h"
#include "recio_items.h"
#include "recio_termination.h"
#include "recio_unit.h"

namespace recio {
namespace {

// Builds the current record in record_ while the layout is walked: skips add blanks, literals add
// their text, and data appends each item's conversion. nextRecord writes record_ and starts an
// empty one. finish writes the record still open after the walk, so a statement with no items
// still writes one record.
class FormattedWriter : public LayoutVisitor {
 public:
  FormattedWriter(int number, const OutItem* begin, const OutItem* end)
      : number_(number), unit_(detail::unitFor(number)), cursor_(begin, end) {}

  bool hasItem() const override { return !cursor_.done(); }
  size_t taken() const override { return taken_; }
  void skip(int n) override { record_.append(static_cast<size_t>(n), ' '); }
  void literal(const std::string& text) override { record_ += text; }
  void nextRecord() override {
    unit_.writeRecord(record_);
    record_.clear();
  }
  void finish() { unit_.writeRecord(record_); }

  // A text item against a numeric descriptor, or the reverse, is fatal with code 61. A number that
  // does not fit leaves asterisks in the record and is reported once through
  // reportOutputConversion, and the write carries on.
  void data(const LayoutNode& node) override {
    detail::Element<const void*> e = cursor_.next();
    ++taken_;
    bool isText = e.kind == Item::Kind::kText;
    if (isText != (node.type == LayoutNode::Type::kText)) detail::fatalAt(61, number_, unit_.fullPath());
    bool fits = true;
    switch (node.type) {
      case LayoutNode::Type::kText:
        text(std::string_view(static_cast<const char*>(e.ptr), e.textLength), node.width);
        break;
      case LayoutNode::Type::kInt:
        fits = appendIw(record_, integerValue(e), node.width);
        break;
      case LayoutNode::Type::kFixed:
        fits = appendFw(record_, realValue(e), node.width, node.decimals);
        break;
      case LayoutNode::Type::kExp:
        fits = appendEw(record_, realValue(e), node.width, node.decimals);
        break;
      default:
        break;
    }
    if (!fits) detail::reportOutputConversion(number_);
  }

 private:
  // A width of zero writes the whole text. A field wider than the text right-justifies it after
  // blanks, and a narrower field keeps only the first width characters, so A2 on "abc" gives "ab".
  void text(std::string_view s, int width) {
    if (width == 0) {
      record_.append(s.data(), s.size());
    } else if (s.size() >= static_cast<size_t>(width)) {
      record_.append(s.data(), static_cast<size_t>(width));
    } else {
      record_.append(static_cast<size_t>(width) - s.size(), ' ');
      record_.append(s.data(), s.size());
    }
  }

  // Widens any numeric item to double for F and E fields, copying its bytes with memcpy so the
  // item's storage needs no particular alignment; other kinds give 0.
  static double realValue(const detail::Element<const void*>& e) {
    switch (e.kind) {
      case Item::Kind::kInt32: { int32_t v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      case Item::Kind::kInt16: { int16_t v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      case Item::Kind::kReal32: { float v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      case Item::Kind::kReal64: { double v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      default: return 0;
    }
  }

  // An integer descriptor given a real writes its whole part (cut toward zero).
  static int64_t integerValue(const detail::Element<const void*>& e) {
    switch (e.kind) {
      case Item::Kind::kInt32: { int32_t v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      case Item::Kind::kInt16: { int16_t v; std::memcpy(&v, e.ptr, sizeof v); return v; }
      default: {
        double v = realValue(e);
        // Magnitudes of 9e18 and above, infinities and NaN would not fit the cast, so they are
        // clamped to the ends of int64_t. NaN goes to INT64_MAX, because v < 0 is false for it.
        if (!(std::fabs(v) < 9e18)) return v < 0 ? INT64_MIN : INT64_MAX;
        return static_cast<int64_t>(v);
      }
    }
  }

  int number_;
  detail::Unit& unit_;
  detail::OutCursor cursor_;
  size_t taken_ = 0;
  std::string record_;
};

// The writer lives only for this statement. finish must follow the walk, because the last record
// is left in record_.
void writeFormatted(int unit, const Layout& layout, const OutItem* begin, const OutItem* end) {
  FormattedWriter writer(unit, begin, end);
  walkLayout(layout.program(), writer);
  writer.finish();
}

}  // namespace

void write(int unit, const Layout& layout, std::initializer_list<OutItem> items) {
  writeFormatted(unit, layout, items.begin(), items.end());
}

void write(int unit, const Layout& layout, const std::vector<OutItem>& items) {
  writeFormatted(unit, layout, items.data(), items.data() + items.size());
}

}  // namespace recio
