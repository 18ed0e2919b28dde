#include "run_tables.h"

#include "parser.h"
#include "recio.h"
#include "synonym_index.h"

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

SynonymTable::SynonymTable() : records_(kMaxEntries, kMaxAttributes, kMaxCharacters) {}
SynonymTable::~SynonymTable() = default;

void SynonymTable::clear() {
  records_.clear();
  count_ = 0;
  runTablesChanged();
}

void SynonymTable::append(const PackedList& record) {
  records_.append(record);
  runTablesChanged();
}

void SynonymTable::setCount(int32_t count) {
  recio::checkBound(count, 0, records_.size());
  count_ = count;
  runTablesChanged();
}

const SynonymIndex& SynonymTable::index() const {
  if (!index_) index_ = std::make_unique<SynonymIndex>();
  if (indexGeneration_ != generation) {
    index_->build(*this);
    indexGeneration_ = generation;
  }
  return *index_;
}

bool synonymTablesHoldOverlongList() {
  for (const SynonymTable* table : {&nameSynonymTable(), &valueSynonymTable()}) {
    if (table->count() > 0 && table->index().hasOverlongList()) return true;
  }
  return false;
}

SpecialCharacterList& specialCharacters() {
  static SpecialCharacterList list;
  return list;
}

SynonymTable& valueSynonymTable() {
  static SynonymTable table;
  return table;
}

SynonymTable& nameSynonymTable() {
  static SynonymTable table;
  return table;
}

void resetRunTables() {
  specialCharacters().clear();
  valueSynonymTable().clear();
  nameSynonymTable().clear();
}

namespace {

template <typename Records>
void fillSynonymTableFrom(SynonymTable& table, const Records& records) {
  // As dictionary loading does: the entry count stays 0 while the records are parsed.
  table.clear();
  static PackedList packed;
  for (std::string_view text : records) {
    Field line(text);
    int32_t j = 0;
    ISCHBU(j, line, '<');
    POLNIM(j, line, packed);
    table.append(packed);
  }
  table.setCount(table.records().size());
}

}  // namespace

void fillSynonymTable(SynonymTable& table, std::initializer_list<std::string_view> records) {
  fillSynonymTableFrom(table, records);
}

void fillSynonymTable(SynonymTable& table, const std::vector<std::string>& records) {
  fillSynonymTableFrom(table, records);
}

}  // namespace attrlist
