/*
 * Finds the section records that carry the "!" allele mark and the items a block offers for them.
 * markGroup resizes a group's flags to its record count and sets flag j-1 when record j's "C" or
 * "PC" value holds "!". It adds each marked record to one active count that products and constants
 * share.
 */
#include "allele_variants.h"

#include "list_forms.h"
#include "recio.h"
#include "record_ops.h"

namespace blasm {

namespace {

bool valueHoldsMark(const attrlist::PackedList& record, std::string_view literal) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, literal, pos);
  return index != 0 && attributeValue(record, pos, index).find('!') != std::string_view::npos;
}

void markGroup(const attrlist::RecordStore& group, std::vector<bool>& marks, int32_t& active) {
  marks.assign(static_cast<size_t>(group.size()), false);
  attrlist::PackedList record;
  for (int32_t j = 1; j <= group.size(); ++j) {
    group.fetch(j, record);
    if (valueHoldsMark(record, "C") || valueHoldsMark(record, "PC")) {
      marks[static_cast<size_t>(j - 1)] = true;
      ++active;
    }
  }
}

}  // namespace

AlleleMarks markAlleleProducts(const SectionRecords& section) {
  AlleleMarks marks;
  markGroup(section.products, marks.products, marks.active);
  markGroup(section.constants, marks.constants, marks.active);
  return marks;
}

int32_t alleleItems(const attrlist::PackedList& block, std::string_view* items) {
  int32_t pos = 0;
  const int32_t index = findAttribute(block, "PC", pos);
  // A block without a "PC" attribute splits an empty value, which still yields one empty item.
  const std::string_view value = index != 0 ? attributeValue(block, pos, index) : std::string_view();
  return attrlist::splitItems(value, ',', items);
}

}  // namespace blasm
