/*
 * Keeps the special-character list as a function-local static, held both as an ordered array and
 * as a 256-entry membership table, and owns the counter every run table bumps. clear, add and
 * assign each bump it, so any synonym index built before is rebuilt on next use.
 */
#include "special_characters.h"

#include "recio.h"

namespace attrlist {
namespace {

uint64_t generation = 1;

}  // namespace

uint64_t runTablesGeneration() { return generation; }
void runTablesChanged() { ++generation; }

SpecialCharacterList::SpecialCharacterList() = default;

void SpecialCharacterList::clear() {
  count_ = 0;
  member_.fill(false);
  runTablesChanged();
}

void SpecialCharacterList::add(char c) {
  recio::checkBound(count_ + 1, 1, kMaxCount);
  chars_[static_cast<size_t>(count_)] = c;
  ++count_;
  // Indexing by unsigned char keeps negative chars within 0 to 255.
  member_[static_cast<unsigned char>(c)] = true;
  runTablesChanged();
}

void SpecialCharacterList::assign(std::string_view chars) {
  clear();
  for (char c : chars) add(c);
}

char SpecialCharacterList::at(int32_t i) const {
  recio::checkBound(i, 1, count_);
  return chars_[static_cast<size_t>(i) - 1];
}

SpecialCharacterList& specialCharacters() {
  static SpecialCharacterList list;
  return list;
}

}  // namespace attrlist
