// Formatted read: fields cut from the records by a layout. Each statement starts at the next
// record; a record shorter than the layout needs reads as padded with blanks; the rest of the
// last record is skipped.
#include <cfloat>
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

class FormattedReader : public LayoutVisitor {
 public:
  FormattedReader(int number, const Item* begin, const Item* end)
      : number_(number), unit_(detail::unitFor(number)), cursor_(begin, end) {
    nextRecord();
  }

  bool hasItem() const override { return !cursor_.done(); }
  size_t taken() const override { return taken_; }
  void skip(int n) override { col_ += static_cast<size_t>(n); }
  void literal(const std::string& text) override { col_ += text.size(); }
  void nextRecord() override {
    if (!unit_.readRecord(record_)) fail(24);
    col_ = 0;
  }

  void data(const LayoutNode& node) override {
    detail::Element<void*> e = cursor_.next();
    ++taken_;
    bool isText = e.kind == Item::Kind::kText;
    if (isText != (node.type == LayoutNode::Type::kText)) fail(61);
    if (isText) {
      text(e, node.width);
      return;
    }
    std::string digits = field(static_cast<size_t>(node.width));
    if (node.type == LayoutNode::Type::kInt) {
      int64_t v = 0;
      if (!digits.empty() && parseInteger(digits, &v) != NumberStatus::kOk) fail(64);
      storeInteger(e, v);
    } else {
      double v = 0;
      if (!digits.empty() && parseNumber(digits, node.decimals, &v, nullptr) != NumberStatus::kOk) fail(64);
      storeReal(e, v);
    }
  }

 private:
  [[noreturn]] void fail(int n) { detail::fatalAt(n, number_, unit_.fullPath()); }

  // Columns past the part of a cut record the layer holds cannot be read.
  void checkHeld(size_t width) {
    if (col_ + width > record_.size() && unit_.recordCut()) fail(39);
  }

  // The next `width` columns with every blank dropped (blanks in a numeric field mean nothing).
  std::string field(size_t width) {
    checkHeld(width);
    std::string out;
    size_t end = std::min(record_.size(), col_ + width);
    for (size_t i = col_; i < end; ++i) {
      if (record_[i] != ' ') out += record_[i];
    }
    col_ += width;
    return out;
  }

  void text(const detail::Element<void*>& e, int width) {
    size_t len = e.textLength;
    size_t w = width == 0 ? len : static_cast<size_t>(width);
    checkHeld(w);
    std::string raw(w, ' ');
    if (col_ < record_.size()) {
      size_t n = std::min(w, record_.size() - col_);
      raw.replace(0, n, record_, col_, n);
    }
    col_ += w;
    char* dst = static_cast<char*>(e.ptr);
    if (w >= len) {
      std::memcpy(dst, raw.data() + (w - len), len);  // the rightmost characters
    } else {
      std::memcpy(dst, raw.data(), w);
      std::memset(dst + w, ' ', len - w);
    }
  }

  void storeInteger(const detail::Element<void*>& e, int64_t v) {
    switch (e.kind) {
      case Item::Kind::kInt32: {
        if (v < INT32_MIN || v > INT32_MAX) fail(64);
        int32_t x = static_cast<int32_t>(v);
        std::memcpy(e.ptr, &x, sizeof x);
        break;
      }
      case Item::Kind::kInt16: {
        if (v < INT16_MIN || v > INT16_MAX) fail(64);
        int16_t x = static_cast<int16_t>(v);
        std::memcpy(e.ptr, &x, sizeof x);
        break;
      }
      default:
        storeReal(e, static_cast<double>(v));
    }
  }

  // A real field read into an integer item is cut toward zero.
  void storeReal(const detail::Element<void*>& e, double v) {
    switch (e.kind) {
      case Item::Kind::kReal64:
        std::memcpy(e.ptr, &v, sizeof v);
        break;
      case Item::Kind::kReal32: {
        if (std::fabs(v) > FLT_MAX) fail(64);
        float x = static_cast<float>(v);
        std::memcpy(e.ptr, &x, sizeof x);
        break;
      }
      default: {
        double t = std::trunc(v);
        if (!(t >= -9.2e18 && t <= 9.2e18)) fail(64);
        storeInteger(e, static_cast<int64_t>(t));
      }
    }
  }

  int number_;
  detail::Unit& unit_;
  detail::InCursor cursor_;
  size_t taken_ = 0;
  std::string record_;
  size_t col_ = 0;
};

void readFormatted(int unit, const Layout& layout, const Item* begin, const Item* end) {
  FormattedReader reader(unit, begin, end);
  walkLayout(layout.program(), reader);
}

}  // namespace

void read(int unit, const Layout& layout, std::initializer_list<Item> items) {
  readFormatted(unit, layout, items.begin(), items.end());
}

void read(int unit, const Layout& layout, const std::vector<Item>& items) {
  readFormatted(unit, layout, items.data(), items.data() + items.size());
}

}  // namespace recio
