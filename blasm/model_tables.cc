/*
 * Keeps two lookup indexes used during block assembly. ModelProductIndex files model products by
 * key hash and keeps unkeyed ones apart, to be offered for any key. CountedBlockIndex files each
 * keyed counted block under both an in-place and a crosswise signature, and offers unkeyed blocks
 * with every lookup.
 */
#include "model_tables.h"

#include <algorithm>

#include "match_key.h"

namespace blasm {

void ModelProductIndex::add(int32_t c, const attrlist::MatchKey& key) {
  if (key.keyed) {
    byKey_[key.hash].push_back(c);
  } else {
    unkeyed_.push_back(c);
  }
}

bool ModelProductIndex::candidates(const attrlist::MatchKey& key, std::vector<int32_t>& out) const {
  out.clear();
  // An unkeyed product leaves `out` empty and returns false; the caller then has to try every
  // model product.
  if (!key.keyed) return false;
  const auto it = byKey_.find(key.hash);
  if (it == byKey_.end()) {
    out = unkeyed_;
  } else {
    // std::merge needs both lists sorted. They are, as long as add receives increasing numbers,
    // which enterModelProduct does with ++idp. The merged list then stays in increasing order.
    out.resize(it->second.size() + unkeyed_.size());
    std::merge(it->second.begin(), it->second.end(), unkeyed_.begin(), unkeyed_.end(), out.begin());
  }
  return true;
}

void CountedBlockIndex::add(int32_t i, bool keyed, uint64_t inPlace, uint64_t crosswise) {
  if (!keyed) {
    unkeyed_.push_back(i);
    return;
  }
  inPlace_[inPlace].push_back(i);
  crosswise_[crosswise].push_back(i);
}

void CountedBlockIndex::candidates(bool crosswise, uint64_t signature, std::vector<int32_t>& out) const {
  // Unkeyed blocks come first and the keyed matches are appended after them, unsorted.
  out = unkeyed_;
  const auto& map = crosswise ? crosswise_ : inPlace_;
  const auto it = map.find(signature);
  if (it != map.end()) out.insert(out.end(), it->second.begin(), it->second.end());
}

}  // namespace blasm
