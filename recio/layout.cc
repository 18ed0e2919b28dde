/*
 * Turns a record layout in the field-descriptor notation into a tree of LayoutNode and walks that
 * tree for one read or write statement. LayoutParser reads the text once, inside the Layout
 * constructor. The constructor then records whether any descriptor takes an item, and the
 * outermost index where format reversion resumes. walkLayout first passes over the whole layout
 * through walkList and walkNode, calling the visitor at each descriptor. While items remain, it
 * starts a new record and resumes at the reversion index; it ends when the items run out at a
 * descriptor that needs one, or when a resumed pass takes no item.
 */
#include "layout.h"

#include <cctype>
#include <stdexcept>

namespace recio {
namespace {

// Recursive-descent reader of the field-descriptor notation. Blanks outside literals are ignored.
class LayoutParser {
 public:
  explicit LayoutParser(std::string_view text) : text_(text) {}

  // The whole notation must be one parenthesised list: "E22.15" fails at the first expect, and
  // anything but blanks after the closing parenthesis fails below.
  std::vector<LayoutNode> parse() {
    expect('(');
    std::vector<LayoutNode> nodes = list();
    expect(')');
    if (peek() != '\0') fail("text after the closing parenthesis");
    return nodes;
  }

 private:
  // Only spaces are passed over, not tabs; '\0' stands for the end of the text and matches no
  // character a caller expects.
  char peek() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  char upperPeek() { return static_cast<char>(std::toupper(static_cast<unsigned char>(peek()))); }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  [[noreturn]] void fail(const std::string& why) {
    throw std::invalid_argument("record layout \"" + std::string(text_) + "\": " + why);
  }

  bool digitNext() { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }

  // digitNext goes through peek, so blanks between digits are passed over too. The check after
  // each digit keeps the value within int.
  int number() {
    if (!digitNext()) fail("expected a number");
    long v = 0;
    while (digitNext()) {
      v = v * 10 + (text_[pos_++] - '0');
      if (v > 1000000) fail("number too large");
    }
    return static_cast<int>(v);
  }

  // Items separated by commas; a slash also separates on its own.
  std::vector<LayoutNode> list() {
    std::vector<LayoutNode> nodes;
    // An empty list "()" is allowed and yields no nodes.
    if (peek() == ')') return nodes;
    for (;;) {
      nodes.push_back(item());
      char c = peek();
      if (c == ',') {
        ++pos_;
      } else if (c == ')') {
        return nodes;
      } else if (c != '/' && nodes.back().type != LayoutNode::Type::kSlash) {
        fail("expected ',' or ')'");
      }
    }
  }

  LayoutNode item() {
    LayoutNode node;
    char c = peek();
    if (c == '/') {
      ++pos_;
      node.type = LayoutNode::Type::kSlash;
      return node;
    }
    if (c == '\'' || c == '"') {
      node.type = LayoutNode::Type::kLiteral;
      node.literal = quoted(c);
      return node;
    }
    if (c == '*') {
      ++pos_;
      node.repeat = LayoutNode::kUnlimited;
      return group(node);
    }
    // Without a count the repeat is 1. For X the count becomes the skip width and repeat stays 1,
    // so "X" is 1X.
    bool counted = digitNext();
    int count = counted ? number() : 1;
    if (counted && count == 0) fail("repeat count of zero");
    if (peek() == '(') {
      node.repeat = count;
      return group(node);
    }
    char d = upperPeek();
    if (d == 'X') {
      ++pos_;
      node.type = LayoutNode::Type::kSkip;
      node.width = count;
      return node;
    }
    node.repeat = count;
    ++pos_;
    switch (d) {
      case 'I':
        node.type = LayoutNode::Type::kInt;
        node.width = number();
        break;
      case 'F':
      case 'E':
        node.type = d == 'F' ? LayoutNode::Type::kFixed : LayoutNode::Type::kExp;
        node.width = number();
        expect('.');
        node.decimals = number();
        break;
      case 'A':
        node.type = LayoutNode::Type::kText;
        // "A" without a width keeps 0, the item's own length, which is why the width check below
        // exempts text.
        node.width = digitNext() ? number() : 0;
        break;
      default:
        --pos_;
        fail("unknown descriptor");
    }
    // "(I0)" is refused here; decimals of 0 are allowed.
    if (node.width == 0 && node.type != LayoutNode::Type::kText) fail("field width of zero");
    return node;
  }

  LayoutNode group(LayoutNode node) {
    expect('(');
    node.type = LayoutNode::Type::kGroup;
    node.children = list();
    expect(')');
    return node;
  }

  // Reads text_ directly rather than through peek, so blanks inside a literal are kept; 'it''s'
  // gives it's.
  std::string quoted(char q) {
    ++pos_;
    std::string s;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated literal");
      char c = text_[pos_++];
      if (c == q) {
        if (pos_ < text_.size() && text_[pos_] == q) {
          s += q;
          ++pos_;
          continue;
        }
        return s;
      }
      s += c;
    }
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// Recurses into nested groups; "(' METKA=')" gives false.
bool anyTakesItem(const std::vector<LayoutNode>& nodes) {
  for (const LayoutNode& n : nodes) {
    if (n.takesItem() || (n.type == LayoutNode::Type::kGroup && anyTakesItem(n.children))) return true;
  }
  return false;
}

// Walks `nodes` from `from` on; false when the items ran out at a descriptor that needs one.
bool walkList(const std::vector<LayoutNode>& nodes, size_t from, LayoutVisitor& v);

bool walkNode(const LayoutNode& n, LayoutVisitor& v) {
  switch (n.type) {
    case LayoutNode::Type::kGroup:
      if (n.repeat == LayoutNode::kUnlimited) {
        // Repeated within the current record as long as items remain.
        do {
          size_t before = v.taken();
          if (!walkList(n.children, 0, v)) return false;
          // A pass that took no item ends the loop, so a group such as *('x') is walked once
          // instead of forever.
          if (v.taken() == before) break;
        } while (v.hasItem());
        return true;
      }
      // A run-out inside any repeat stops the whole walk at once.
      for (int r = 0; r < n.repeat; ++r) {
        if (!walkList(n.children, 0, v)) return false;
      }
      return true;
    case LayoutNode::Type::kSkip:
      v.skip(n.width);
      return true;
    case LayoutNode::Type::kLiteral:
      v.literal(n.literal);
      return true;
    case LayoutNode::Type::kSlash:
      v.nextRecord();
      return true;
    default:
      // Each repeat needs its own item: "10I5" with three items calls data three times, then
      // returns false at the fourth.
      for (int r = 0; r < n.repeat; ++r) {
        if (!v.hasItem()) return false;
        v.data(n);
      }
      return true;
  }
}

bool walkList(const std::vector<LayoutNode>& nodes, size_t from, LayoutVisitor& v) {
  for (size_t i = from; i < nodes.size(); ++i) {
    if (!walkNode(nodes[i], v)) return false;
  }
  return true;
}

}  // namespace

Layout::Layout(std::string_view notation) : program_(std::make_unique<Program>()) {
  program_->notation = std::string(notation);
  program_->nodes = LayoutParser(notation).parse();
  program_->takesItems = anyTakesItem(program_->nodes);
  // Reversion resumes at the last group of the outermost level, or at the start without one.
  program_->reversionStart = 0;
  // Only the outermost level is scanned: "(/,(10I7))" gives 1, "(2(I2,(A)),I1)" gives 0.
  for (size_t i = 0; i < program_->nodes.size(); ++i) {
    if (program_->nodes[i].type == LayoutNode::Type::kGroup) program_->reversionStart = static_cast<int>(i);
  }
}

Layout::~Layout() = default;

void walkLayout(const Layout::Program& program, LayoutVisitor& v) {
  // Items ran out during the first pass: no reversion and no further record.
  if (!walkList(program.nodes, 0, v)) return;
  // A layout that takes no item never reverts, even with items left over.
  while (v.hasItem() && program.takesItems) {
    size_t before = v.taken();
    v.nextRecord();
    // For "(1X,480(A1))" with 500 items, the first pass takes 480. Then a new record starts at
    // index 1, repeating 480(A1) without the 1X, and the walk stops after the last 20.
    if (!walkList(program.nodes, static_cast<size_t>(program.reversionStart), v)) return;
    if (v.taken() == before) return;  // the resumed part takes no item: nothing more to move
  }
}

}  // namespace recio
