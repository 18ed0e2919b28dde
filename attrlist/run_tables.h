// The three run-wide tables that give the attribute-list routines their vocabulary: the
// special-character list, the value-synonym table and the name-synonym table. The calling
// program fills them once at start (dictionary loading: value synonyms, then the special
// characters, then name synonyms) and only reads them afterwards; tests fill them directly.
//
// Each synonym entry carries the attribute SINONIM, a comma list whose first item is the
// canonical name of the group. A table keeps, beside its records, an index of the split lists
// that is rebuilt only when a table changes, so lookups never re-split the entries.
#ifndef ATTRLIST_RUN_TABLES_H_
#define ATTRLIST_RUN_TABLES_H_

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "attr_list.h"
#include "record_store.h"
#include "special_characters.h"

namespace attrlist {

class SynonymIndex;

/// A synonym table: a record store of 1000 entries (the end-marker record included), 100000
/// attributes and 96000 pool characters, with the count of entries before the end marker.
class SynonymTable {
 public:
  static constexpr int32_t kMaxEntries = 1000;
  static constexpr int32_t kMaxAttributes = 100000;
  static constexpr int32_t kMaxCharacters = 96000;

  SynonymTable();
  ~SynonymTable();
  SynonymTable(const SynonymTable&) = delete;
  SynonymTable& operator=(const SynonymTable&) = delete;

  /// Empties the table: no records, entry count 0.
  void clear();
  /// Stores a parsed record as the next entry (the entry count is not changed).
  void append(const PackedList& record);
  /// Sets the entry count: the number of records stored before the end-marker record.
  void setCount(int32_t count);
  /// The entry count; lookups see entries 1 to count().
  int32_t count() const { return count_; }
  /// The stored records (entries 1 to records().size()).
  const RecordStore& records() const { return records_; }

  /// The split lists of entries 1 to count(), rebuilt when any run table has changed.
  const SynonymIndex& index() const;

 private:
  RecordStore records_;
  int32_t count_ = 0;
  mutable std::unique_ptr<SynonymIndex> index_;
  mutable uint64_t indexGeneration_ = 0;
};

/// The run's value-synonym table.
SynonymTable& valueSynonymTable();
/// The run's name-synonym table.
SynonymTable& nameSynonymTable();

/// True when the name-synonym or the value-synonym table holds a list of more than 100 items:
/// a lookup that reaches it ends the run, so a search that skips lookups the scan would make
/// could let a run succeed that the scan ends.
bool synonymTablesHoldOverlongList();

/// Empties all three run tables.
void resetRunTables();

}  // namespace attrlist

#endif  // ATTRLIST_RUN_TABLES_H_
