// The translator's model: the structure tables of the counted blocks (type code, header key,
// product and constant pointers), the model products and model constants with their values, and
// the header store of the block file. Block assembly fills them; the initial values, the print
// selection and the model files read them.
#ifndef BLASM_MODEL_TABLES_H_
#define BLASM_MODEL_TABLES_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "attr_list.h"
#include "capacities.h"
#include "record_store.h"

namespace attrlist {
struct MatchKey;
}

namespace blasm {

/// A record store with the bounds of one of the translator's tables.
inline attrlist::RecordStore makeStore(const StoreBounds& b) {
  return attrlist::RecordStore(static_cast<int32_t>(b.entries), static_cast<int32_t>(b.attributes),
                               static_cast<int32_t>(b.characters));
}

/// A 1-based table of numbers that grows on demand up to its bound; entries never written read
/// as zero, as in a table cleared at start.
template <typename T>
class BoundedTable {
 public:
  explicit BoundedTable(size_t bound) : bound_(bound) {}
  /// Entry `i`, zero when never written; an index outside 1 to the bound is the capacity failure.
  T at(long long i) const {
    recio::checkBound(i, 1, static_cast<long long>(bound_));
    return static_cast<size_t>(i) <= values_.size() ? values_[static_cast<size_t>(i) - 1] : T{};
  }
  /// Sets entry `i`; an index outside 1 to the bound is the capacity failure.
  void set(long long i, T value) {
    recio::checkBound(i, 1, static_cast<long long>(bound_));
    if (static_cast<size_t>(i) > values_.size()) values_.resize(static_cast<size_t>(i), T{});
    values_[static_cast<size_t>(i) - 1] = value;
  }
  /// Number of entries that may have been written (the others read as zero).
  size_t written() const { return values_.size(); }

 private:
  size_t bound_;
  std::vector<T> values_;
};

/// Finds model products that fit an assembled product both ways without trying every one.
class ModelProductIndex {
 public:
  /// Notes model product `c` (the next number) under its key.
  void add(int32_t c, const attrlist::MatchKey& key);
  /// Model products that may fit a product with key `key` both ways, in increasing order, into
  /// `out`; false when every model product may (the product has no key).
  bool candidates(const attrlist::MatchKey& key, std::vector<int32_t>& out) const;

 private:
  std::unordered_map<uint64_t, std::vector<int32_t>> byKey_;
  std::vector<int32_t> unkeyed_;  // model products without a key, in increasing order
};

/// Finds the counted blocks that the duplicate filter may find equal to a block, by their
/// type code, header key, counts, product keys and constant keys.
class CountedBlockIndex {
 public:
  /// Notes counted block `i` under its signatures (in place and with products 1 and 2 crosswise).
  void add(int32_t i, bool keyed, uint64_t inPlace, uint64_t crosswise);
  /// Counted blocks noted under `signature` (in place or crosswise) or without keys.
  void candidates(bool crosswise, uint64_t signature, std::vector<int32_t>& out) const;

 private:
  std::unordered_map<uint64_t, std::vector<int32_t>> inPlace_;
  std::unordered_map<uint64_t, std::vector<int32_t>> crosswise_;
  std::vector<int32_t> unkeyed_;
};

/// The structure tables and model stores of one run.
struct ModelTables {
  int32_t idr = 0;             ///< counted blocks
  int32_t idp = 0;             ///< model products
  int32_t constantsTotal = 0;  ///< model constants of the counted blocks written so far

  BoundedTable<int32_t> metka{kStructureEntries};  ///< type code of counted block i
  BoundedTable<int32_t> irejm{kStructureEntries};  ///< header key of counted block i
  BoundedTable<int32_t> npc{kStructureEntries};    ///< products before counted block i
  BoundedTable<int32_t> npm{kProductPointerEntries};  ///< model product of each block product
  BoundedTable<int32_t> kpc{kStructureEntries};    ///< constants before counted block i
  BoundedTable<double> cval{kConstantValueEntries};   ///< value of model constant j

  attrlist::RecordStore products = makeStore(kModelProductBounds);   ///< model product c
  attrlist::RecordStore constants = makeStore(kModelConstantBounds); ///< model constant j
  attrlist::RecordStore headers = makeStore(kBlockHeaderBounds);     ///< header of counted block i

  ModelProductIndex productIndex;
  CountedBlockIndex blockIndex;
  std::vector<uint64_t> productKeys;  ///< key hash of model product c at [c-1]
  std::vector<bool> productKeyed;     ///< whether model product c has a key, at [c-1]
  std::vector<uint64_t> constantKeys;
  std::vector<bool> constantKeyed;
};

}  // namespace blasm

#endif  // BLASM_MODEL_TABLES_H_
