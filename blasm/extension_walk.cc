#include "extension_walk.h"

#include <string_view>

#include "assembly_pass.h"
#include "attribute_views.h"
#include "inherit.h"
#include "record_ops.h"
#include "templates.h"

namespace blasm {

using attrlist::PackedList;

namespace {

constexpr char kNoZ = ' ';

// True when the record's "E" value is exactly the four characters of the second code.
bool appliedByE(const PackedList& record, const Text<4>& secondCode) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, "E", pos);
  return index != 0 && attributeValue(record, pos, index) == secondCode.view();
}

// The record's Z value: its "Z" value when exactly one character long, a blank otherwise.
char zValue(const PackedList& record) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, "Z", pos);
  if (index == 0) return kNoZ;
  const std::string_view value = attributeValue(record, pos, index);
  return value.size() == 1 ? value[0] : kNoZ;
}

class GroupWalk {
 public:
  explicit GroupWalk(BlasmRun& run) : run_(run), records_(run.section.extensions) {}

  void run() {
    int32_t r = 1;
    while (r <= records_.size()) r = takeAtTop(r);
  }

 private:
  // Takes record r at the top; returns the number of the next record to take at the top.
  int32_t takeAtTop(int32_t r) {
    PackedList record;
    records_.fetch(r, record);
    if (appliedByE(record, run_.secondCode)) {
      PackedList block;
      PackedList applied;
      run_.blockTable.fetch(run_.k, block);
      PDKCHS(block, record, applied);
      applyTimes(applied, nullptr, 1);
      return r + 1;
    }
    const bool selector = zValue(record) == '+';
    if (selector) selectorSeen_ = true;
    if (selectorSeen_ && !selector) return r + 1;
    const int32_t matches = matchingGenes(record);
    if (matches == 0) return r + 1;
    if (!selector) {
      applyTimes(record, nullptr, matches);
      return r + 1;
    }
    return applyFollowers(record, matches, r + 1);
  }

  // Applies the records after selector record `selector` (from record r on) `matches` times
  // each, up to the next selector record; returns the number of that record.
  int32_t applyFollowers(const PackedList& selector, int32_t matches, int32_t r) {
    PackedList follower;
    for (; r <= records_.size(); ++r) {
      records_.fetch(r, follower);
      if (zValue(follower) == '+') break;
      applyTimes(follower, &selector, matches);
    }
    return r;
  }

  // The number of genes of block k that the record, as pattern, matches.
  int32_t matchingGenes(const PackedList& record) {
    attrlist::AttributeViews pattern;
    attrlist::AttributeViews gene;
    attrlist::viewAttributes(record, pattern);
    int32_t count = 0;
    for (int32_t g = 1; g <= run_.geneCount; ++g) {
      attrlist::viewAttributes(run_.geneTable, g, gene);
      if (attrlist::fitsTemplate(pattern, gene)) ++count;
    }
    return count;
  }

  void applyTimes(const PackedList& applied, const PackedList* selector, int32_t times) {
    const Application app{&applied, selector};
    for (int32_t i = 0; i < times; ++i) runAssemblyPass(run_, app);
  }

  BlasmRun& run_;
  const attrlist::RecordStore& records_;
  bool selectorSeen_ = false;
};

}  // namespace

void assembleGroupPair(BlasmRun& run) { GroupWalk(run).run(); }

}  // namespace blasm
