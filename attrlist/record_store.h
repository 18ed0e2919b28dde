// A table of packed records: per entry the running totals of attributes and of text length,
// per attribute its full and name length, and one character pool. Every table of records in
// the model-file programs has this layout with its own capacities (entries, attributes, pool
// characters). Capacities are enforced exactly: the first entry, attribute or character past
// a bound ends the run with the capacity diagnostic (161). Storage grows on demand up to the
// bounds, so a small model never pays for a large table.
#ifndef ATTRLIST_RECORD_STORE_H_
#define ATTRLIST_RECORD_STORE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "attr_list.h"
#include "large_pages.h"

namespace attrlist {

class RecordStore {
 public:
  RecordStore(int32_t maxEntries, int32_t maxAttributes, int32_t maxCharacters);

  int32_t maxEntries() const { return maxEntries_; }
  int32_t maxAttributes() const { return maxAttributes_; }
  int32_t maxCharacters() const { return maxCharacters_; }

  /// Number of entries stored so far.
  int32_t size() const { return static_cast<int32_t>(ends_.size()) - 1; }
  /// Makes room for `entries` more entries with `attributes` attributes and `characters` pool
  /// characters in all (each cut to what the capacities leave), so that appending that much
  /// moves nothing. Room is only reserved: memory is taken as the entries arrive.
  void reserve(int32_t entries, int32_t attributes, int32_t characters);
  /// Empties the store; the next append is entry 1 again.
  void clear() { truncate(0); }
  /// Keeps entries 1 to `entries` and drops the rest.
  void truncate(int32_t entries);

  /// Appends a packed list as entry size()+1.
  void append(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname, int32_t ls);
  void append(const PackedList& list) { append(list.s, list.na, list.lfull, list.lname, list.ls); }
  /// Appends a packed list given by its text and lengths (lfull, lname hold `na` values each).
  void append(std::string_view text, int32_t na, const int32_t* lfull, const int32_t* lname);

  /// Copies entry `k` (1-based) back: NA, the lengths, LS and s[0 .. LS-1]; the rest of `s` is
  /// left as it was.
  void fetch(int32_t k, Field& s, int32_t& na, Lengths& lfull, Lengths& lname, int32_t& ls) const;
  void fetch(int32_t k, PackedList& list) const { fetch(k, list.s, list.na, list.lfull, list.lname, list.ls); }

  /// Running total of attributes after entry `k` (0 to size()).
  int32_t attributeEnd(int32_t k) const;
  /// Running total of text length after entry `k` (0 to size()).
  int32_t textEnd(int32_t k) const;
  /// Attribute count of entry `k`.
  int32_t attributeCount(int32_t k) const { return attributeEnd(k) - attributeEnd(k - 1); }
  /// Packed text of entry `k`.
  std::string_view text(int32_t k) const;
  /// Full lengths of entry `k`'s attributes (attributeCount(k) values).
  const int32_t* fullLengths(int32_t k) const;
  /// Name lengths of entry `k`'s attributes (attributeCount(k) values).
  const int32_t* nameLengths(int32_t k) const;

 private:
  int32_t maxEntries_;
  int32_t maxAttributes_;
  int32_t maxCharacters_;
  // Large pages for large stores: a constants file fills millions of bytes of these.
  // Per entry 0..size(), the running totals of attributes and of text length after it, side by
  // side: filling one table touches half the pages that two would.
  struct EntryEnd {
    int32_t attributes;
    int32_t text;
  };
  LargeVector<EntryEnd> ends_{EntryEnd{0, 0}};
  // Per entry, the full lengths of its attributes and then their name lengths: one table, so
  // that a filled store ends in one partly used block of large pages rather than two.
  LargeVector<int32_t> lengths_;
  std::basic_string<char, std::char_traits<char>, LargePageAllocator<char>> pool_;
};

}  // namespace attrlist

#endif  // ATTRLIST_RECORD_STORE_H_
