/*
 * Turns the records of a template section into the records of one block. Each record inherits the
 * applied record and its value items become canonical value synonyms. In an allele variant, a
 * marked record also takes the item as its "PC" or "C" value. buildBlock rebuilds both stores
 * before it notes the match keys, so the keys describe the records just built.
 */
#include "assembled_block.h"

#include <cstring>

#include "attribute_views.h"
#include "inherit.h"
#include "list_forms.h"
#include "recio.h"
#include "record_ops.h"
#include "run_tables.h"
#include "synonym_index.h"

namespace blasm {

using attrlist::PackedList;

namespace {

// Appends `part` to the packed text of `out`; past the record field is the capacity failure.
void put(PackedList& out, std::string_view part) {
  // The bound is checked before the copy, so the packed text never grows past kTextLength.
  recio::checkBound(out.ls + static_cast<long long>(part.size()), 0, attrlist::kTextLength);
  part.copy(out.s.data() + out.ls, part.size());
  out.ls += static_cast<int32_t>(part.size());
}

// Appends the canonical form of `value` (its items, each replaced by the first item of the last
// value-synonym entry that holds it exactly), checking the value's own length as a slot would.
void putCanonicalValue(PackedList& out, std::string_view value) {
  const attrlist::SynonymTable& table = attrlist::valueSynonymTable();
  // With an empty synonym table every item stays as written.
  const attrlist::SynonymIndex* index = table.count() > 0 ? &table.index() : nullptr;
  std::string_view items[attrlist::kMaxItems];
  const int32_t k = attrlist::splitItems(value, ',', items);
  long long length = 0;
  for (int32_t m = 0; m < k; ++m) {
    std::string_view item = items[m];
    // Empty items are never looked up and stay empty.
    if (!item.empty() && index != nullptr) {
      const int32_t entry = index->findExact(item);
      if (entry != 0) item = index->firstItem(entry);
    }
    // length counts this value's own text with its commas and is checked apart from the record
    // total: for items "act" and "x", where the entry holding "act" starts with "activator", it
    // reaches 9, then 11.
    length += static_cast<long long>(item.size()) + (m + 1 < k ? 1 : 0);
    recio::checkBound(length, 0, attrlist::kTextLength);
    put(out, item);
    if (m + 1 < k) put(out, ",");
  }
}

}  // namespace

void canonicalValues(const PackedList& in, PackedList& out) {
  recio::checkBound(in.na, 0, attrlist::kMaxAttributes);
  out.s.clear();
  out.na = 0;
  out.ls = 0;
  for (int32_t i = 0; i < in.na; ++i) {
    const std::string_view name = in.name(i);
    const std::string_view value = in.value(i);
    const int32_t start = out.ls;
    put(out, name);
    // Empty values need no lookup, and names holding "$" keep their values as written.
    if (value.empty()) {
      // nothing to replace
    } else if (name.find('$') != std::string_view::npos) {
      put(out, value);
    } else {
      putCanonicalValue(out, value);
    }
    const int32_t full = out.ls - start;
    // An attribute with empty name and empty value adds no text and takes no slot, so the
    // attributes after it move down one slot.
    if (full == 0) continue;
    out.lname[static_cast<size_t>(out.na)] = static_cast<int32_t>(name.size());
    out.lfull[static_cast<size_t>(out.na)] = full;
    ++out.na;
  }
  // Slots from the kept count up to the input count are zeroed, so no lengths are left behind for
  // dropped attributes.
  for (int32_t i = out.na; i < in.na; ++i) {
    out.lname[static_cast<size_t>(i)] = 0;
    out.lfull[static_cast<size_t>(i)] = 0;
  }
}

void assembleRecord(const PackedList& applied, const PackedList& record, PackedList& out) {
  PackedList inherited;
  PDKCHS(applied, record, inherited);
  // Canonicalizing after inheritance also rewrites the values that came from the applied record.
  canonicalValues(inherited, out);
}

void substituteAllele(PackedList& record, std::string_view item) {
  int32_t pos = 0;
  int32_t index = findAttribute(record, "PC", pos);
  // "PC" wins over "C", and pos then marks where the chosen attribute's text starts.
  if (index == 0) index = findAttribute(record, "C", pos);
  if (index == 0) return;  // nothing can take the item: the record stays as assembled
  const size_t i = static_cast<size_t>(index - 1);
  const int32_t a = record.lname[i];
  const int32_t f = record.lfull[i];
  const int32_t q = static_cast<int32_t>(item.size());
  // The attribute's full length f gives way to its name part a plus the item length q: with ls 40,
  // a 2, f 5 and q 3 the record stays at 40.
  const int32_t length = record.ls - f + a + q;
  recio::checkBound(length, 0, attrlist::kTextLength);
  char* text = record.s.data();
  // memmove is needed because the tail overlaps its new place whether the record grows or shrinks.
  std::memmove(text + pos + a + q, text + pos + f, static_cast<size_t>(record.ls - pos - f));
  item.copy(text + pos + a, item.size());
  // When the record shrinks, the characters freed at its end are blanked.
  for (int32_t c = length; c < record.ls; ++c) text[c] = ' ';
  record.ls = length;
  record.lfull[i] = a + q;
}

bool asksForTemplateBlock(const PackedList& record) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, "SH", pos);
  if (index == 0) return false;
  return attributeValue(record, pos, index).find('!') != std::string_view::npos;
}

namespace {

// Assembles every record of `from` into `to`, substituting the allele item into marked records.
void buildRecords(const attrlist::RecordStore& from, const Application& app,
                  const std::vector<bool>* marks, std::string_view item, attrlist::RecordStore& to,
                  bool& templateBlock) {
  to.clear();
  PackedList record;
  PackedList assembled;
  for (int32_t j = 1; j <= from.size(); ++j) {
    from.fetch(j, record);
    assembleRecord(*app.applied, record, assembled);
    // Marks are indexed by the record's position in the section, the same numbering markGroup
    // used.
    if (marks != nullptr && (*marks)[static_cast<size_t>(j - 1)]) substituteAllele(assembled, item);
    to.append(assembled);
    // The flag is only ever raised here; buildBlock lowers it before building both groups.
    if (asksForTemplateBlock(assembled)) templateBlock = true;
  }
}

}  // namespace

namespace {

void noteKeys(const attrlist::RecordStore& store, std::vector<attrlist::MatchKey>& keys) {
  keys.clear();
  attrlist::AttributeViews v;
  for (int32_t j = 1; j <= store.size(); ++j) {
    attrlist::viewAttributes(store, j, v);
    keys.push_back(attrlist::bothWayMatchKey(v));
  }
}

}  // namespace

void noteMatchKeys(AssembledBlock& b) {
  noteKeys(b.products, b.productKeys);
  noteKeys(b.constants, b.constantKeys);
}

void buildBlock(const SectionRecords& section, const Application& app, const AlleleChoice* allele,
                AssembledBlock& out) {
  out.templateBlock = false;
  const std::string_view item = allele != nullptr ? allele->item : std::string_view();
  buildRecords(section.products, app, allele != nullptr ? allele->productMarks : nullptr, item,
               out.products, out.templateBlock);
  buildRecords(section.constants, app, allele != nullptr ? allele->constantMarks : nullptr, item,
               out.constants, out.templateBlock);
  noteMatchKeys(out);
}

}  // namespace blasm
