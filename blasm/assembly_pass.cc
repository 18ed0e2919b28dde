#include "assembly_pass.h"

#include <string_view>

#include "allele_variants.h"
#include "block_writer.h"
#include "duplicate_filter.h"
#include "error_exits.h"
#include "recio.h"
#include "structure_entries.h"

namespace blasm {

namespace {

// What happens to every assembled block or variant: the duplicate filter once a block has been
// counted, then a template block is written uncounted, any other is counted, entered (outside
// mode "<da>") and written.
void keepOrDrop(BlasmRun& run, const Application& app, const AssembledBlock& b) {
  ModelTables& t = run.model;
  const SectionRecords& s = run.section;
  if (t.idr != 0) {
    const FilterQuery q{s.blockTypeIndex, s.headerKey, &s.header, &b};
    if (isDuplicateBlock(q, t)) return;
  }
  if (b.templateBlock) {
    writeBlock(run, app, b, false);
    return;
  }
  ++t.idr;
  if (!run.earlyEnd()) enterCountedBlock(t, s.blockTypeIndex, s.headerKey, b, s.values);
  writeBlock(run, app, b, true);
}

// The block's variants: one per item of block k's own "PC" list, the item in every marked record.
void runAlleleVariants(BlasmRun& run, const Application& app, const AlleleMarks& marks,
                       AssembledBlock& b) {
  // The variants' marks hold 10000 records of each group.
  const long long bound = static_cast<long long>(kAlleleMarkEntries);
  recio::checkBound(run.section.products.size(), 0, bound);
  recio::checkBound(run.section.constants.size(), 0, bound);
  if (marks.active > kMaxActiveAlleles) raiseErrorExit(ErrorExit::kTooManyAlleles);
  attrlist::PackedList block;
  run.blockTable.fetch(run.k, block);
  std::string_view items[attrlist::kMaxItems];
  const int32_t count = alleleItems(block, items);
  for (int32_t v = 0; v < count; ++v) {
    const AlleleChoice choice{&marks.products, &marks.constants, items[v]};
    buildBlock(run.section, app, &choice, b);
    keepOrDrop(run, app, b);
  }
}

}  // namespace

void runAssemblyPass(BlasmRun& run, const Application& app) {
  // One block store pair serves every pass: a pass rebuilds them from the start.
  static AssembledBlock block;
  const AlleleMarks marks = markAlleleProducts(run.section);
  if (marks.active > 0) {
    runAlleleVariants(run, app, marks, block);
    return;
  }
  buildBlock(run.section, app, nullptr, block);
  keepOrDrop(run, app, block);
}

}  // namespace blasm
