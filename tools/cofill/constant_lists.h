// The constants of each plain value item, in one array of 64-bit pairs sorted once: the item's
// first four characters in the high half, then as many bits of a hash of the item as the
// constant numbers leave free, then the constant. The constants of one item are found by the
// item's characters and hash, those of all items with a given beginning by the first half. Items
// whose first characters and hash bits agree share one list; that only adds candidates, which
// the template match then refuses, so a list never misses a constant of its item.
#ifndef TOOLS_COFILL_CONSTANT_LISTS_H_
#define TOOLS_COFILL_CONSTANT_LISTS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "large_pages.h"

namespace cofill {

class ConstantLists {
 public:
  /// Constants of consecutive pairs: of one item ascending, of several items by item first.
  class List {
   public:
    List() = default;
    List(const uint64_t* begin, const uint64_t* end, uint64_t constantMask)
        : begin_(begin), end_(end), constantMask_(constantMask) {}
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    int32_t operator[](size_t i) const { return static_cast<int32_t>(begin_[i] & constantMask_); }

   private:
    const uint64_t* begin_ = nullptr;
    const uint64_t* end_ = nullptr;
    uint64_t constantMask_ = 0;
  };

  /// Lists for constants 1 to `count`, with room for `expected` pairs before the array moves.
  ConstantLists(int32_t count, size_t expected);

  /// Adds constant `j` to the list of the plain item `item` whose textHash is `hash`; constants
  /// are added in ascending order.
  void add(std::string_view item, uint32_t hash, int32_t j) { pairs_.push_back(keyOf(item, hash) | static_cast<uint32_t>(j)); }
  /// Sorts the pairs (keeping the constants' order) and drops repeated pairs; call once, after
  /// the last add and before the first find.
  void finish();

  /// The constants of the plain item `item` whose textHash is `hash`.
  List find(std::string_view item, uint32_t hash) const;
  /// The constants of the plain items whose first four characters, as leadingKey gives them,
  /// lie from `first` to `last`.
  List findLeading(uint32_t first, uint32_t last) const;

  /// The first four characters of a text as one number, the first in the highest byte; a
  /// shorter text is filled with zero bytes. Texts that begin with the same n <= 4 characters
  /// agree in their n highest bytes.
  static uint32_t leadingKey(std::string_view text) {
    uint32_t key = 0;
    for (size_t i = 0; i < 4; ++i) key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
  }

 private:
  uint64_t keyOf(std::string_view item, uint32_t hash) const {
    return (uint64_t{leadingKey(item)} << 32) | ((uint64_t{hash} << constantBits_) & 0xFFFFFFFFu & ~constantMask_);
  }
  List between(uint64_t first, uint64_t last) const;

  int constantBits_;       // bits of a constant number
  uint64_t constantMask_;  // (1 << constantBits_) - 1
  attrlist::LargeVector<uint64_t> pairs_;
};

}  // namespace cofill

#endif  // TOOLS_COFILL_CONSTANT_LISTS_H_
