/*
 * Reads three inputs named by control records: the block-type library into run.library, the
 * template's first record into run.workRecord, and the block list into run.blockTable. Each opens
 * the named file on its unit, lists what it reads when the record's flag asks, and closes it.
 * readBlockTemplate must run before readBlockList, whose records inherit from workRecord.
 */
#include "input_lists.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "inherit.h"
#include "parser.h"
#include "input_record.h"
#include "recio.h"
#include "record_files.h"
#include "record_ops.h"
#include "units.h"

namespace blasm {

namespace {

constexpr std::string_view kLibraryTag = "     {bl}";

}  // namespace

void readBlockTypeLibrary(BlasmRun& run) {
  InputRecord rec;
  rec.read();
  rec.echo(kFileNameLength);
  rec.open(kLibraryUnit);
  run.library.clear();
  attrlist::RecordList list;
  list.unit = kLibraryUnit;
  list.endMarker = run.endMarker;
  list.quote = run.quote;
  list.listing = rec.listed();
  list.listingUnit = kListingUnit;
  list.tag = kLibraryTag;
  list.listingOrder = attrlist::AttributeOrder::kNameTable;
  list.store = [&run](const PackedList& record, double) { run.library.append(record); };
  run.blockTypeCount = attrlist::readRecordList(list);
  rec.close(kLibraryUnit);
}

void readBlockTemplate(BlasmRun& run) {
  InputRecord rec;
  rec.read();
  rec.echo(kFlagLength);
  rec.open(kLibraryUnit);
  double unused = 0;
  Text<kLineLength> line;
  // The line begins with a number that is read and discarded; only this one template line is read.
  recio::read(kLibraryUnit, {unused, line});
  parseRecordLine(line, run.workRecord);
  if (rec.listed()) writeQuotedLine(kListingUnit, run.quote, run.workRecord, kLibraryTag);
  rec.close(kLibraryUnit);
}

attrlist::Text<10> numberText(int32_t n) {
  char buf[32];
  // For example, 7 gives nine blanks and then "7"; only the first 10 characters of the buffer are
  // kept.
  std::snprintf(buf, sizeof buf, "%10d", n);
  // I10 fills its field with asterisks when the number does not fit; block numbers always do.
  return attrlist::Text<10>(std::string_view(buf, 10));
}

bool numberRecord(PackedList& record, const attrlist::Text<10>& number) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, "STROKA", pos);
  // A 0 index means the attribute is absent; otherwise the index is 1-based and pos is where the
  // attribute starts in s.
  if (index == 0) return false;
  const std::string_view value = attributeValue(record, pos, index);
  if (value.size() != 1 || value[0] != '+') return false;
  // The 10-column number replaces a 1-character value, so the text grows by 9. A record of 471
  // characters reaches 480, and one of 472 is refused.
  constexpr int32_t kGrowth = 9;
  recio::checkBound(record.ls + kGrowth, 0, attrlist::kTextLength);
  const int32_t i = index - 1;
  const int32_t valueAt = pos + record.lname[i];
  const int32_t after = pos + record.lfull[i];
  // The tail after the attribute moves right first; the number then overwrites the "+" and the 9
  // freed characters.
  std::memmove(record.s.data() + after + kGrowth, record.s.data() + after,
               static_cast<size_t>(record.ls - after));
  std::memcpy(record.s.data() + valueAt, number.data(), number.size());
  record.lfull[i] += kGrowth;
  record.ls += kGrowth;
  return true;
}

void readBlockList(BlasmRun& run) {
  InputRecord rec;
  rec.read();
  rec.echo(kFileNameLength);
  rec.open(kListUnit);
  run.blockTable.clear();
  run.numbered.clear();
  int32_t n = 0;
  Text<kLineLength> line;
  PackedList input;
  PackedList result;
  for (;;) {
    recio::read(kListUnit, {line});
    // A line without "<" stops the run before the record is counted; a record past the flags'
    // bound ends it before the record is parsed.
    int32_t start = 0;
    attrlist::ISCHBU(start, line, '<');
    ++n;
    recio::checkBound(n, 1, static_cast<long long>(kNumberedFlagCount));
    run.numbered.push_back(0);
    const Text<10> number = numberText(n);
    attrlist::POLNIM(start, line, input);
    // Numbering comes before inheritance, so a STROKA "+" given only by the template is not
    // numbered.
    if (numberRecord(input, number)) run.numbered.back() = 1;
    PDKCHS(run.workRecord, input, result);
    run.blockTable.append(result);
    if (rec.listed()) writeQuotedLine(kListingUnit, run.quote, result, "");
    // The marker is sought after inheritance, so a marker in the template ends the list at its
    // first record. The marker record stays in the table and in numbered.
    if (holdsEndMarker(result, run.endMarker)) break;
  }
  // n also counted the end-marker record, which is left out of the block count.
  run.blockCount = n - 1;
  rec.close(kListUnit);
}

}  // namespace blasm
