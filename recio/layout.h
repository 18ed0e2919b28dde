// The parsed form of a record layout in the field-descriptor notation, and the walk that the
// formatted read and write share: descriptors left to right, repeat counts, groups, the
// unlimited group `*(...)`, and format reversion when the items outlast the layout.
#ifndef RECIO_LAYOUT_H_
#define RECIO_LAYOUT_H_

#include <string>
#include <vector>

#include "recio.h"

namespace recio {

/// One descriptor of a layout, or a parenthesised group of them.
struct LayoutNode {
  enum class Type { kInt, kFixed, kExp, kText, kSkip, kSlash, kLiteral, kGroup };
  static constexpr int kUnlimited = -1;

  Type type = Type::kGroup;
  int repeat = 1;        ///< repeat count, kUnlimited for `*(...)`
  int width = 0;         ///< field width (`A` without a width: 0, the item's own length)
  int decimals = 0;      ///< d of Fw.d and Ew.d
  std::string literal;   ///< the text of a literal, doubled quotes made single
  std::vector<LayoutNode> children;  ///< the contents of a group

  /// True for the descriptors that take an item: Iw, Fw.d, Ew.d, A, Aw.
  bool takesItem() const {
    return type == Type::kInt || type == Type::kFixed || type == Type::kExp || type == Type::kText;
  }
};

struct Layout::Program {
  std::string notation;
  std::vector<LayoutNode> nodes;  ///< the outermost level
  int reversionStart = 0;         ///< index in `nodes` where reversion resumes
  bool takesItems = false;        ///< some descriptor anywhere takes an item
};

/// What a formatted read or write does at each descriptor while the walk runs.
class LayoutVisitor {
 public:
  virtual ~LayoutVisitor() = default;
  /// True while items remain.
  virtual bool hasItem() const = 0;
  /// Number of items taken so far.
  virtual size_t taken() const = 0;
  /// Moves one item through a descriptor that takes one.
  virtual void data(const LayoutNode& node) = 0;
  /// `n` positions skipped.
  virtual void skip(int n) = 0;
  /// A literal text.
  virtual void literal(const std::string& text) = 0;
  /// Ends the current record and starts the next.
  virtual void nextRecord() = 0;
};

/// Walks `program` for one statement, calling `visitor` at each descriptor, until the items are
/// exhausted at a descriptor that needs one or at the end of the layout.
void walkLayout(const Layout::Program& program, LayoutVisitor& visitor);

}  // namespace recio

#endif  // RECIO_LAYOUT_H_
