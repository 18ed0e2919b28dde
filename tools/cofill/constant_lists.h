// The constants of each plain value item. An item's key is its first four characters in the
// high half of 48 bits and 16 bits of a hash of the item below them. The constants are taken in
// spans of at most 65,536 numbers: the pairs of key and constant of one span are sorted in a
// work block that holds them and room for their sort, and then kept as the span's distinct keys,
// each with its constants as 2-byte offsets from the span's first number. So the lists cost
// about 2 bytes per item of a constant, and the work block holds no more than one span's pairs,
// whatever the number of attributes.
// Fresh memory is the larger part of building the lists: the first touch of each page costs a
// fault and the zeroing of the page, more than the sort does with it. So the work block is one
// large page, reused by every span, and the kept tables are reserved at once, so that as a rule
// they never move.
// The constants of one item are found by the item's characters and hash, those of all items with
// a given beginning by the first half. Items whose first characters and hash bits agree share
// one list; that only adds candidates, which the template match then refuses, so a list never
// misses a constant of its item.
#ifndef TOOLS_COFILL_CONSTANT_LISTS_H_
#define TOOLS_COFILL_CONSTANT_LISTS_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "large_pages.h"
#include "stable_radix_sort.h"

namespace cofill {

class ConstantLists {
 public:
  /// Constants of a run of offsets per span, spans ascending: of one item ascending, of
  /// several items by item first within a span.
  class List {
   public:
    size_t size() const { return size_; }
    /// Calls `f(j)` for each constant in the list's order.
    template <typename F>
    void forEach(F&& f) const {
      for (const Segment& s : segments_) {
        for (const uint16_t* p = s.begin; p != s.end; ++p) f(s.base + static_cast<int32_t>(*p));
      }
    }

   private:
    friend class ConstantLists;
    struct Segment {
      const uint16_t* begin;
      const uint16_t* end;
      int32_t base;  // the span's first constant number
    };
    std::vector<Segment> segments_;
    size_t size_ = 0;
  };

  /// Lists with room for `expected` pairs of key and constant before the kept tables move.
  explicit ConstantLists(size_t expected);

  /// Adds constant `j` to the list of the plain item `item` whose textHash is `hash`; constants
  /// are added in ascending order.
  void add(std::string_view item, uint32_t hash, int32_t j) {
    if (j != constant_) startConstant(j);
    if (pending_ == room_) growWork();
    work_[pending_++] = keyOf(item, hash) | static_cast<uint64_t>(j - spanBase_);
  }
  /// Sorts the last span's pairs into the lists; call once, after the last add and before the
  /// first find.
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
    const auto at = [text](size_t i) { return uint32_t{static_cast<unsigned char>(text[i])}; };
    if (text.size() >= 4) return at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
    uint32_t key = 0;
    for (size_t i = 0; i < 4; ++i) key = (key << 8) | (i < text.size() ? at(i) : 0u);
    return key;
  }

  /// Most constant numbers one span holds: its offsets are 2-byte numbers.
  static constexpr int32_t kSpan = 1 << 16;

 private:
  // The work block holds the pairs of the open span in its first half and room for their sort
  // in its second: 2^17 pairs each make 2 MB, one large page.
  static constexpr size_t kWorkPairs = size_t{1} << 17;
  // A span ends early when it holds this many pairs, so that the pairs of the constant that
  // passes the bound seldom outgrow the work block.
  static constexpr size_t kSpanPairs = kWorkPairs - (size_t{1} << 12);
  static constexpr int kOffsetBits = 16;
  static constexpr uint64_t kOffsetMask = (uint64_t{1} << kOffsetBits) - 1;
  struct Span {
    size_t firstKey;  // its keys are keys_[firstKey] up to the next span's first key
    int32_t base;     // its first constant number
  };
  // A key and where its constants' offsets begin, in 12 bytes: one table of both fills its
  // large pages where a table of keys and one of starts would each end in a page of its own.
  struct KeyStart {
    uint32_t high;   // the key's upper half: the item's first four characters
    uint32_t low;    // its lower half: the hash bits, the offset's place empty
    uint32_t start;  // where its offsets begin in offsets_
    uint64_t key() const { return uint64_t{high} << 32 | low; }
  };

  static uint64_t keyOf(std::string_view item, uint32_t hash) {
    return (uint64_t{leadingKey(item)} << 32) | (uint64_t{hash >> 16} << kOffsetBits);
  }
  /// Ends the span when constant `j` or its pairs are past it.
  void startConstant(int32_t j) {
    if (j - spanBase_ >= kSpan || pending_ >= kSpanPairs) {
      endSpan();
      spanBase_ = j;
    }
    constant_ = j;
  }
  /// Sorts the open span's pairs into its keys and offsets, a repeated pair once, and empties
  /// the work block.
  void endSpan();
  /// Doubles the room of the work block for a constant with more pairs than it holds.
  void growWork();
  /// The constants of the keys from `first` to `last` (offsets masked off) of every span.
  List between(uint64_t first, uint64_t last) const;

  // The open span's pairs (key above, offset below) in work_[0, pending_), room for their sort
  // in work_[room_, 2 * room_).
  attrlist::LargeVector<uint64_t> work_;
  size_t room_ = 0;
  size_t pending_ = 0;
  StableRadixSort<kOffsetBits> sort_;
  attrlist::LargeVector<KeyStart> keys_;     // per span its distinct keys, ascending; one end
  attrlist::LargeVector<uint16_t> offsets_;  // per key its constants' offsets, ascending
  std::vector<Span> spans_;
  int32_t spanBase_ = 1;      // first constant number of the open span
  int32_t constant_ = 0;      // the constant last added
};

}  // namespace cofill

#endif  // TOOLS_COFILL_CONSTANT_LISTS_H_
