/*
 * Holds the run's two synonym tables as function-local statics and keeps each table's index in
 * step with the shared change counter. Every mutator bumps that counter, so index() rebuilds from
 * entries 1 to count() on its first call after any run-table change, special characters included,
 * and otherwise returns the cached index.
 */
#include "run_tables.h"

#include "recio.h"
#include "synonym_index.h"

namespace attrlist {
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
  // The upper bound is the number of stored records, so setCount must follow the appends it
  // counts.
  recio::checkBound(count, 0, records_.size());
  count_ = count;
  runTablesChanged();
}

const SynonymIndex& SynonymTable::index() const {
  // indexGeneration_ starts at 0 while the counter starts at 1, so the first call always builds.
  if (!index_) index_ = std::make_unique<SynonymIndex>();
  const uint64_t generation = runTablesGeneration();
  if (indexGeneration_ != generation) {
    index_->build(records_, count_);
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

}  // namespace attrlist
