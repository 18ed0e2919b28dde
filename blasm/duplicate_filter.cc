#include "duplicate_filter.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "attribute_views.h"
#include "match_key.h"
#include "record_ops.h"
#include "templates.h"

namespace blasm {

using attrlist::AttributeViews;
using attrlist::RecordStore;

namespace {

enum class Verdict { kKeep, kDrop, kCompare };

// The header's own say: "VMODEL" of exactly "da" keeps, of exactly "no" drops.
Verdict headerVerdict(const attrlist::PackedList& header) {
  int32_t pos = 0;
  const int32_t index = findAttribute(header, "VMODEL", pos);
  if (index == 0) return Verdict::kCompare;
  const std::string_view value = attributeValue(header, pos, index);
  if (value == "da") return Verdict::kKeep;
  if (value == "no") return Verdict::kDrop;
  return Verdict::kCompare;
}

// Whether the first products may come crosswise: a header "B" value of exactly "<=>" or "XY>W".
bool crosswiseType(const attrlist::PackedList& header) {
  int32_t pos = 0;
  const int32_t index = findAttribute(header, "B", pos);
  if (index == 0) return false;
  const std::string_view value = attributeValue(header, pos, index);
  return value == "<=>" || value == "XY>W";
}

bool fitBothWays(const RecordStore& a, int32_t i, const RecordStore& b, int32_t j) {
  AttributeViews va;
  AttributeViews vb;
  attrlist::viewAttributes(a, i, va);
  attrlist::viewAttributes(b, j, vb);
  return attrlist::fitsTemplate(va, vb) && attrlist::fitsTemplate(vb, va);
}

// Counted block i as the filter sees it: entries never made (mode "<da>") read as zero.
struct StoredBlock {
  int32_t type, key, firstProduct, products, firstConstant, constants;
};

StoredBlock storedBlock(const ModelTables& t, int32_t i) {
  if (static_cast<size_t>(i) > t.metka.written()) return {0, 0, 0, 0, 0, 0};
  const int32_t npc = t.npc.at(i);
  const int32_t kpc = t.kpc.at(i);
  return {t.metka.at(i), t.irejm.at(i), npc, t.npc.at(i + 1) - npc, kpc, t.kpc.at(i + 1) - kpc};
}

// Stored product p (1-based) of block `s` and product q of the block fit both ways.
bool productsFit(const ModelTables& t, const StoredBlock& s, int32_t p, const AssembledBlock& b, int32_t q) {
  return fitBothWays(t.products, t.npm.at(s.firstProduct + p), b.products, q);
}

bool productsInPlace(const ModelTables& t, const StoredBlock& s, const AssembledBlock& b, int32_t upTo) {
  for (int32_t p = 1; p <= upTo; ++p) {
    if (!productsFit(t, s, p, b, p)) return false;
  }
  return true;
}

// The crosswise comparison on the products that exist: 1 to 3 in place, or 1 and 2 crosswise
// with 3 in place; later products are not compared.
bool productsCrosswise(const ModelTables& t, const StoredBlock& s, const AssembledBlock& b) {
  const int32_t n = b.products.size();
  const int32_t compared = std::min<int32_t>(n, 3);
  if (productsInPlace(t, s, b, compared)) return true;
  if (n < 2) return false;
  if (!productsFit(t, s, 2, b, 1) || !productsFit(t, s, 1, b, 2)) return false;
  return n < 3 || productsFit(t, s, 3, b, 3);
}

bool constantsFit(const ModelTables& t, const StoredBlock& s, const AssembledBlock& b) {
  for (int32_t c = 1; c <= b.constants.size(); ++c) {
    if (!fitBothWays(t.constants, s.firstConstant + c, b.constants, c)) return false;
  }
  return true;
}

bool equalsStored(const ModelTables& t, int32_t i, const FilterQuery& q, bool crosswise) {
  const StoredBlock s = storedBlock(t, i);
  const AssembledBlock& b = *q.block;
  if (s.type != q.typeIndex || s.key != q.headerKey) return false;
  if (s.products != b.products.size() || s.constants != b.constants.size()) return false;
  const bool products = crosswise ? productsCrosswise(t, s, b) : productsInPlace(t, s, b, b.products.size());
  return products && constantsFit(t, s, b);
}

// Sequential mixing of the numbers that make a block signature.
struct Signature {
  uint64_t h = 0x6a09e667f3bcc909ULL;
  void add(uint64_t x) {
    h ^= x + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
  }
};

// The two signatures of a block from its counts and the keys of its products and constants:
// all products in place, and products 1 to 3 with 1 and 2 in either order.
void signatures(int32_t type, int32_t key, const std::vector<uint64_t>& products,
                const std::vector<uint64_t>& constants, uint64_t& inPlace, uint64_t& crosswise) {
  Signature head;
  head.add(static_cast<uint64_t>(type));
  head.add(static_cast<uint64_t>(key));
  head.add(products.size());
  head.add(constants.size());
  Signature tail;
  for (uint64_t c : constants) tail.add(c);
  Signature straight = head;
  for (uint64_t p : products) straight.add(p);
  straight.add(tail.h);
  inPlace = straight.h;
  Signature cross = head;
  if (products.size() >= 2) {
    cross.add(std::min(products[0], products[1]));
    cross.add(std::max(products[0], products[1]));
  } else if (products.size() == 1) {
    cross.add(products[0]);
  }
  if (products.size() >= 3) cross.add(products[2]);
  cross.add(tail.h);
  crosswise = cross.h;
}

// The hashes of a block's keys; false when one of them has none.
bool keyHashes(const std::vector<attrlist::MatchKey>& keys, std::vector<uint64_t>& hashes) {
  hashes.clear();
  for (const attrlist::MatchKey& k : keys) {
    if (!k.keyed) return false;
    hashes.push_back(k.hash);
  }
  return true;
}

}  // namespace

bool FLTRBL(const FilterQuery& q, const ModelTables& t) {
  const Verdict v = headerVerdict(*q.header);
  if (v != Verdict::kCompare) return v == Verdict::kDrop;
  const bool crosswise = crosswiseType(*q.header);
  for (int32_t i = 1; i <= t.idr; ++i) {
    if (equalsStored(t, i, q, crosswise)) return true;
    // Blocks past the entries made are all alike (zero): one of them answers for the rest.
    if (static_cast<size_t>(i) > t.metka.written()) return false;
  }
  return false;
}

bool isDuplicateBlock(const FilterQuery& q, const ModelTables& t) {
  const Verdict v = headerVerdict(*q.header);
  if (v != Verdict::kCompare) return v == Verdict::kDrop;
  if (t.idr == 0) return false;
  const bool crosswise = crosswiseType(*q.header);
  if (static_cast<size_t>(t.idr) > t.metka.written() &&
      equalsStored(t, static_cast<int32_t>(t.metka.written()) + 1, q, crosswise)) {
    return true;
  }
  std::vector<uint64_t> products;
  std::vector<uint64_t> constants;
  if (!keyHashes(q.block->productKeys, products) || !keyHashes(q.block->constantKeys, constants))
    return FLTRBL(q, t);
  uint64_t inPlace = 0;
  uint64_t cross = 0;
  signatures(q.typeIndex, q.headerKey, products, constants, inPlace, cross);
  std::vector<int32_t> candidates;
  t.blockIndex.candidates(crosswise, crosswise ? cross : inPlace, candidates);
  for (int32_t i : candidates) {
    if (equalsStored(t, i, q, crosswise)) return true;
  }
  return false;
}

void indexCountedBlock(ModelTables& t, int32_t i) {
  const StoredBlock s = storedBlock(t, i);
  std::vector<uint64_t> products;
  std::vector<uint64_t> constants;
  bool keyed = true;
  for (int32_t p = 1; p <= s.products && keyed; ++p) {
    const size_t c = static_cast<size_t>(t.npm.at(s.firstProduct + p)) - 1;
    keyed = t.productKeyed[c];
    products.push_back(t.productKeys[c]);
  }
  for (int32_t c = 1; c <= s.constants && keyed; ++c) {
    const size_t j = static_cast<size_t>(s.firstConstant + c) - 1;
    keyed = t.constantKeyed[j];
    constants.push_back(t.constantKeys[j]);
  }
  uint64_t inPlace = 0;
  uint64_t cross = 0;
  if (keyed) signatures(s.type, s.key, products, constants, inPlace, cross);
  t.blockIndex.add(i, keyed, inPlace, cross);
}

}  // namespace blasm
