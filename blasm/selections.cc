#include "selections.h"

#include <functional>
#include <string_view>

#include "attribute_views.h"
#include "input_record.h"
#include "record_files.h"
#include "templates.h"

namespace blasm {

namespace {

constexpr int kInitialValueUnit = 13;
constexpr int kPrintSelectionUnit = 14;

using Fit = bool (*)(const attrlist::AttributeViews&, const attrlist::AttributeViews&);

// Calls `matched` with every model product (in order) that `record`, as pattern, fits.
void forEachFittingProduct(const ModelTables& t, const attrlist::PackedList& record, Fit fit,
                           const std::function<void(int32_t)>& matched) {
  attrlist::AttributeViews pattern;
  attrlist::AttributeViews product;
  attrlist::viewAttributes(record, pattern);
  for (int32_t j = 1; j <= t.idp; ++j) {
    attrlist::viewAttributes(t.products, j, product);
    if (fit(pattern, product)) matched(j);
  }
}

// Reads one selection file named by the next record of the first control file, each record
// kept in a store of the file's capacities and handed to `use`.
void readSelectionFile(BlasmRun& run, int unit, bool valueLines, std::string_view tag,
                       const std::function<void(const attrlist::PackedList&, double)>& use) {
  InputRecord rec;
  rec.read();
  rec.echo(kFileNameLength);
  rec.open(unit);
  // The records are kept only as far as the file's capacities go; the value of a value line goes
  // with its record, so the store's entry bound is the value table's too.
  attrlist::RecordStore kept = makeStore(kSelectionFileBounds);
  attrlist::RecordList list;
  list.unit = unit;
  list.endMarker = run.endMarker;
  list.quote = run.quote;
  list.valueLines = valueLines;
  list.listing = rec.listed();
  list.listingUnit = kListingUnit;
  list.listingForm = valueLines ? attrlist::ListingForm::kValueLine : attrlist::ListingForm::kQuotedLine;
  list.tag = tag;
  list.listingOrder = attrlist::AttributeOrder::kNameTable;
  list.store = [&](const attrlist::PackedList& record, double) { kept.append(record); };
  list.use = use;
  attrlist::readRecordList(list);
  rec.close(unit);
}

}  // namespace

void readInitialValues(BlasmRun& run) {
  Selections& s = run.selections;
  for (int32_t j = 1; j <= run.model.idp; ++j) s.init.set(j, 0.0);
  readSelectionFile(run, kInitialValueUnit, true, "     {in}", [&](const attrlist::PackedList& record, double x) {
    forEachFittingProduct(run.model, record, attrlist::fitsTemplateRefusingTilde,
                          [&](int32_t j) { s.init.set(j, x); });
  });
}

void readPrintSelection(BlasmRun& run) {
  Selections& s = run.selections;
  s.kprint = 0;
  readSelectionFile(run, kPrintSelectionUnit, false, "     {ot}", [&](const attrlist::PackedList& record, double) {
    forEachFittingProduct(run.model, record, attrlist::fitsTemplate, [&](int32_t j) {
      ++s.kprint;
      s.nprint.set(s.kprint, j);
    });
  });
  recio::close(kControlUnit);
}

}  // namespace blasm
