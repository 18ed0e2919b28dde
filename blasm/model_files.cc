/*
 * Writes the six model files whose names come from the second control file "FILE_N2_.MOD".
 * writeModelFiles opens that file on the control unit, and each writer reads the next record
 * through openNext, so the order of the writer calls decides which record names which file.
 * Products go through unit 7 and the other five files through unit 3. Each file is closed before
 * the next name is read, so one unit number serves five files in turn. NPMR and NSR are read from
 * the extra entry of npc and kpc before any file is written.
 */
#include "model_files.h"

#include <string>
#include <vector>

#include "recio.h"
#include "record_files.h"
#include "record_ops.h"
#include "units.h"

namespace blasm {

namespace {

constexpr int kModelFileUnit = 3;
constexpr int kProductsUnit = 7;

// Reads the next file name of the second control file, echoes it and opens `unit` on it.
void openNext(int unit) {
  Text<kFileNameLength> name;
  recio::read(kControlUnit, {name});
  recio::write(recio::kConsole, {name});
  recio::open(unit, name.view());
}

// Entries 1 to `count` of a table, as one list of numbers.
template <typename T>
std::vector<T> entries(const BoundedTable<T>& table, int32_t count) {
  std::vector<T> out;
  out.reserve(static_cast<size_t>(count));
  // Tables are indexed from 1. A count of zero gives an empty list, and a count of idr+1 with idr
  // 0 gives the single entry 1.
  for (int32_t i = 1; i <= count; ++i) out.push_back(table.at(i));
  return out;
}

// A label line (written as it stands), then the numbers with `layout` (one empty line when there
// are none).
void writeSection(std::string_view label, const std::vector<int32_t>& numbers, const recio::Layout& layout) {
  static const recio::Layout kLabel("(A)");
  recio::write(kModelFileUnit, kLabel, {label});
  recio::write(kModelFileUnit, layout, {recio::OutItem::array(numbers.data(), numbers.size())});
}

void writeRunParameters(const BlasmRun& run, int32_t npmr, int32_t nsr) {
  static const recio::Layout kRunParameters(
      "(' <',F10.4,'>=TMOD',/,' <',F10.4,'>=TPRINT',/,' <',I6,'>=IDR',/,' <',I6,'>=IDP',/,"
      "' <',I6,'>=NPMR',/,' <',I6,'>=NSR',/,' <',F10.4,'>=mezur')");
  openNext(kModelFileUnit);
  const ModelTables& t = run.model;
  recio::write(kModelFileUnit, kRunParameters,
               {run.modelTime, run.printInterval, t.idr, t.idp, npmr, nsr, run.unitsFactor});
  recio::close(kModelFileUnit);
}

void writeStructure(const ModelTables& t, int32_t npmr) {
  static const recio::Layout kFive("(10I5)");
  static const recio::Layout kSeven("(10I7)");
  openNext(kModelFileUnit);
  writeSection(" METKA=", entries(t.metka, t.idr), kFive);
  writeSection(" IREJM=", entries(t.irejm, t.idr), kFive);
  // NPC and KPC have one entry more than there are counted blocks, because entry idr+1 holds the
  // running total. With no block the list is the single value 0.
  writeSection(" NPC=", entries(t.npc, t.idr + 1), kSeven);
  // NPM is sized by npmr, the total read from npc.at(idr+1), and not by idr.
  writeSection(" NPM=", entries(t.npm, npmr), kSeven);
  writeSection(" KPC=", entries(t.kpc, t.idr + 1), kSeven);
  recio::close(kModelFileUnit);
}

std::string storedText(const attrlist::RecordStore& store, int32_t k) {
  attrlist::PackedList record;
  // Fetches record k into a scratch list, so the stored record is left unchanged. The text is
  // normalised before it is written.
  store.fetch(k, record);
  return normalisedText(record);
}

void writeProducts(const BlasmRun& run) {
  openNext(kProductsUnit);
  const ModelTables& t = run.model;
  for (int32_t j = 1; j <= t.idp; ++j)
    attrlist::writeValueLine(kProductsUnit, run.selections.init.at(j), run.quote, storedText(t.products, j));
  // With quote "'" and end marker "++++", this builds " 0.0  '<I(++++)>'  PRODUCTS".
  const std::string terminator = std::string(" 0.0  ") + run.quote + "<I(" + std::string(run.endMarker.view()) +
                                 ")>" + run.quote + "  PRODUCTS";
  recio::write(kProductsUnit, {std::string_view(terminator)});
  recio::close(kProductsUnit);
}

void writeConstants(const BlasmRun& run, int32_t nsr) {
  openNext(kModelFileUnit);
  const ModelTables& t = run.model;
  // nsr, read from kpc.at(idr+1), bounds the constant values in cval.
  for (int32_t i = 1; i <= nsr; ++i)
    attrlist::writeValueLine(kModelFileUnit, t.cval.at(i), run.quote, storedText(t.constants, i));
  attrlist::writeConstantsTerminator(kModelFileUnit, run.quote, run.endMarker);
  recio::close(kModelFileUnit);
}

void writePrintControl(const Selections& s) {
  static const recio::Layout kCount("(' KPRINT=',I4)");
  static const recio::Layout kSix("(6I9)");
  openNext(kModelFileUnit);
  recio::write(kModelFileUnit, kCount, {s.kprint});
  // KPRINT is written first because it sets how many NPRINT entries follow.
  writeSection(" NPRINT=", entries(s.nprint, s.kprint), kSix);
  recio::close(kModelFileUnit);
}

void writeBlocks(const BlasmRun& run) {
  openNext(kModelFileUnit);
  const ModelTables& t = run.model;
  for (int32_t k = 1; k <= t.idr; ++k) {
    // A counted block whose header was never stored (none, since every counted block's header
    // is kept) would show as an empty record.
    const std::string text = k <= t.headers.size() ? storedText(t.headers, k) : "<>";
    attrlist::writeQuotedLine(kModelFileUnit, run.quote, text);
  }
  const std::string head = std::string(1, run.quote) + "<I(";
  const std::string tail = std::string(")>") + run.quote + " block";
  // Head, marker and tail go out as one record. For quote "'" and marker "++++" it reads
  // "'<I(++++)>' block".
  recio::write(kModelFileUnit, {std::string_view(head), run.endMarker, std::string_view(tail)});
  recio::close(kModelFileUnit);
}

}  // namespace

void writeModelFiles(BlasmRun& run) {
  const ModelTables& t = run.model;
  // The extra entry idr+1 of npc and kpc holds the totals. With no counted block both come out as
  // 0.
  const int32_t npmr = t.npc.at(t.idr + 1);
  const int32_t nsr = t.kpc.at(t.idr + 1);
  // Needs six records. A file with five makes the sixth openNext, in writeBlocks, end the run at
  // end-of-file on the control unit.
  recio::open(kControlUnit, "FILE_N2_.MOD");
  // Changing this order changes which file each record of "FILE_N2_.MOD" names.
  writeRunParameters(run, npmr, nsr);
  writeStructure(t, npmr);
  writeProducts(run);
  writeConstants(run, nsr);
  writePrintControl(run.selections);
  writeBlocks(run);
}

}  // namespace blasm
