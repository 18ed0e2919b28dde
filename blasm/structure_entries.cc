/*
 * Turns an assembled block into the structure entries of a counted block. Each product is matched
 * both ways against the model products, through the key index or by a full scan, and becomes a new
 * model product only when none fits. Each constant is appended as a new model constant with its
 * value. enterCountedBlock expects IDR already incremented, and NPC(i) left by the previous block;
 * for block 1 it reads as zero because it was never written.
 */
#include "structure_entries.h"

#include "attribute_views.h"
#include "duplicate_filter.h"
#include "match_key.h"
#include "templates.h"

namespace blasm {

using attrlist::AttributeViews;

namespace {

bool fitsModelProduct(const ModelTables& t, int32_t c, const AttributeViews& product) {
  AttributeViews model;
  attrlist::viewAttributes(t.products, c, model);
  // A fit must hold in both directions, since fitsTemplate treats its first argument as the
  // pattern.
  return attrlist::fitsTemplate(product, model) && attrlist::fitsTemplate(model, product);
}

// Enters `product` (entry p of the block store) as model product IDP + 1.
int32_t enterModelProduct(ModelTables& t, const attrlist::RecordStore& block, int32_t p,
                          const attrlist::MatchKey& key) {
  // The text, count and lengths are copied from entry p. productKeys and productKeyed are pushed
  // in the same step, so that entry idp − 1 of each stays aligned with model product idp.
  t.products.append(block.text(p), block.attributeCount(p), block.fullLengths(p), block.nameLengths(p));
  ++t.idp;
  t.productIndex.add(t.idp, key);
  t.productKeys.push_back(key.hash);
  t.productKeyed.push_back(key.keyed);
  return t.idp;
}

void enterModelConstant(ModelTables& t, const attrlist::RecordStore& block, int32_t c, double value,
                        const attrlist::MatchKey& key) {
  t.constants.append(block.text(c), block.attributeCount(c), block.fullLengths(c), block.nameLengths(c));
  t.cval.set(t.constantsTotal + c, value);
  t.constantKeys.push_back(key.hash);
  t.constantKeyed.push_back(key.keyed);
}

}  // namespace

int32_t findModelProductByScan(const ModelTables& t, const AttributeViews& product) {
  for (int32_t c = 1; c <= t.idp; ++c) {
    if (fitsModelProduct(t, c, product)) return c;
  }
  return 0;
}

int32_t findModelProduct(const ModelTables& t, const AttributeViews& product,
                         const attrlist::MatchKey& key) {
  std::vector<int32_t> candidates;
  if (!t.productIndex.candidates(key, candidates))
    return findModelProductByScan(t, product);
  for (int32_t c : candidates) {
    if (fitsModelProduct(t, c, product)) return c;
  }
  return 0;
}

void enterCountedBlock(ModelTables& t, int32_t typeIndex, int32_t headerKey, const AssembledBlock& b,
                       const std::vector<double>& values) {
  const int32_t i = t.idr;
  const int32_t n = b.products.size();
  const int32_t m = b.constants.size();
  t.metka.set(i, typeIndex);
  t.irejm.set(i, headerKey);
  // NPC(i) counts the products before block i. Example: block 1 with 2 products gives NPC(1)=0 and
  // NPC(2)=2, and block 2 then starts after those 2.
  const int32_t firstProduct = t.npc.at(i);
  t.npc.set(i + 1, firstProduct + n);
  AttributeViews product;
  for (int32_t p = 1; p <= n; ++p) {
    attrlist::viewAttributes(b.products, p, product);
    const attrlist::MatchKey& key = b.productKeys[static_cast<size_t>(p - 1)];
    int32_t c = findModelProduct(t, product, key);
    if (c == 0) c = enterModelProduct(t, b.products, p, key);
    // Continuing the example, block 2 with 3 products writes NPM(3) to NPM(5).
    t.npm.set(static_cast<long long>(firstProduct) + p, c);
  }
  t.kpc.set(i + 1, t.constantsTotal + m);
  for (int32_t c = 1; c <= m; ++c) {
    const size_t at = static_cast<size_t>(c - 1);
    // A constant beyond the read values takes 0.0 instead of reading past `values`.
    enterModelConstant(t, b.constants, c, at < values.size() ? values[at] : 0.0, b.constantKeys[at]);
  }
  // The block is indexed only after all its entries are written.
  indexCountedBlock(t, i);
}

}  // namespace blasm
