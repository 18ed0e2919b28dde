// Walks the items of a read or write element by element: an array item yields its elements in
// index order, a scalar item yields itself.
#ifndef RECIO_RECIO_ITEMS_H_
#define RECIO_RECIO_ITEMS_H_

#include <cstddef>
#include <cstdint>

#include "recio.h"

namespace recio {
namespace detail {

/// One element: its type, its storage and, for text, its declared length.
template <typename Ptr>
struct Element {
  Item::Kind kind;
  Ptr ptr;
  size_t textLength;
};

inline size_t elementSize(Item::Kind kind, size_t textLength) {
  switch (kind) {
    case Item::Kind::kText: return textLength;
    case Item::Kind::kInt32: return sizeof(int32_t);
    case Item::Kind::kInt16: return sizeof(int16_t);
    case Item::Kind::kReal64: return sizeof(double);
    case Item::Kind::kReal32: return sizeof(float);
  }
  return 0;
}

/// Steps through the elements of a list of `Item` or `OutItem`.
template <typename ItemT, typename Ptr>
class ElementCursor {
 public:
  ElementCursor(const ItemT* begin, const ItemT* end) : it_(begin), end_(end) { skipEmpty(); }

  /// True when no element is left.
  bool done() const { return it_ == end_; }
  /// The next element (only when not done), advancing past it.
  Element<Ptr> next() {
    size_t size = elementSize(it_->kind(), it_->textLength());
    auto base = static_cast<Ptr>(it_->ptr());
    Element<Ptr> e{it_->kind(), reinterpret_cast<Ptr>(reinterpret_cast<uintptr_t>(base) + index_ * size),
                   it_->textLength()};
    if (++index_ >= it_->count()) {
      ++it_;
      index_ = 0;
      skipEmpty();
    }
    return e;
  }

 private:
  void skipEmpty() {
    while (it_ != end_ && it_->count() == 0) ++it_;
  }
  const ItemT* it_;
  const ItemT* end_;
  size_t index_ = 0;
};

using InCursor = ElementCursor<Item, void*>;
using OutCursor = ElementCursor<OutItem, const void*>;

}  // namespace detail
}  // namespace recio

#endif  // RECIO_RECIO_ITEMS_H_
