// The special-character list, the lowest of the run tables: the characters that name
// comparisons ignore and the parser moves to the end of a name. The list is filled at start
// (dictionary loading) and read by every routine that compares or writes names; the counter of
// run-table changes lives here with it, since every table (this list included) bumps it.
#ifndef ATTRLIST_SPECIAL_CHARACTERS_H_
#define ATTRLIST_SPECIAL_CHARACTERS_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace attrlist {

/// Characters that name comparisons ignore and the parser moves to the end of a name.
class SpecialCharacterList {
 public:
  static constexpr int32_t kMaxCount = 1000;

  SpecialCharacterList();
  /// Empties the list (count 0).
  void clear();
  /// Adds one character; a 1001st ends the run with the capacity diagnostic.
  void add(char c);
  /// Replaces the list by the characters of `chars`, in order.
  void assign(std::string_view chars);
  /// Number of characters in the list.
  int32_t count() const { return count_; }
  /// Character `i` (1-based).
  char at(int32_t i) const;
  /// True when `c` is in the list.
  bool contains(char c) const { return member_[static_cast<unsigned char>(c)]; }

 private:
  int32_t count_ = 0;
  std::array<char, kMaxCount> chars_{};
  std::array<bool, 256> member_{};
};

/// The run's special-character list.
SpecialCharacterList& specialCharacters();

/// Counter bumped by every change of a run table; indexes compare it to know they are stale.
uint64_t runTablesGeneration();
/// Marks every index stale (called by each table change).
void runTablesChanged();

}  // namespace attrlist

#endif  // ATTRLIST_SPECIAL_CHARACTERS_H_
