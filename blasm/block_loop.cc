#include "block_loop.h"

#include <string>

#include "error_exits.h"
#include "file_list.h"
#include "inherit.h"
#include "recio.h"
#include "record_files.h"
#include "record_ops.h"
#include "units.h"

namespace blasm {

namespace {

constexpr std::string_view kGeneTag = "     {gg}";

bool geneListOn(const BlasmRun& run) { return flagOn(run.geneListFlag.view()); }
bool modelTextOn(const BlasmRun& run) { return flagOn(run.modelTextFlag.view()); }

// Reads one gene map file (already open on unit 11) into the gene table, up to its end marker.
void readGeneMapFile(BlasmRun& run, bool copyOn) {
  Text<kLineLength> line;
  PackedList parsed;
  PackedList gene;
  const bool numbered = run.isNumbered(run.k);
  for (;;) {
    recio::read(kMapUnit, {line});
    parseRecordLine(line, parsed);
    ++run.geneCount;
    PDKCHS(run.workRecord, parsed, gene);
    if (numbered) markNumberedGene(gene);
    // The end-marker record of the previous file took this entry; the new gene replaces it.
    run.geneTable.truncate(run.geneCount - 1);
    run.geneTable.append(gene);
    const bool end = holdsEndMarker(gene, run.endMarker);
    const bool listed = !end && geneListOn(run);
    // The copy and the gene list take the same line: normalise the gene once for both.
    if (copyOn || listed) {
      const std::string text = normalisedText(gene);
      if (copyOn) attrlist::writeQuotedLine(kListingUnit, run.quote, text, kGeneTag);
      if (listed) attrlist::writeQuotedLine(kGeneListUnit, run.quote, text, kGeneTag);
    }
    if (end) {
      --run.geneCount;
      if (copyOn) recio::close(kListingUnit);
      recio::close(kMapUnit);
      return;
    }
  }
}

void writeClosingLines(const BlasmRun& run) {
  if (geneListOn(run)) {
    const std::string closing = "<B(" + std::string(run.endMarker.view()) + ")>";
    attrlist::writeQuotedLine(kGeneListUnit, run.quote, closing, kGeneTag);
    recio::close(kGeneListUnit);
  }
  if (modelTextOn(run)) {
    recio::write(kModelTextUnit, {" {bb}             <B(", run.endMarker, ")>. model_end"});
    recio::close(kModelTextUnit);
  }
  recio::close(kTemplateUnit);
}

}  // namespace

void readOutputRecords(BlasmRun& run) {
  recio::read(kControlUnit, {run.geneListName, run.geneListFlag});
  recio::write(recio::kConsole, {run.geneListName, run.geneListFlag});
  recio::read(kControlUnit, {run.modelTextName, run.modelTextFlag});
  recio::write(recio::kConsole, {run.modelTextName, run.modelTextFlag});
  if (geneListOn(run)) recio::open(kGeneListUnit, run.geneListName.view());
  if (modelTextOn(run)) recio::open(kModelTextUnit, run.modelTextName.view());
}

void markNumberedGene(PackedList& gene) {
  if (!appendHashToName(gene, "Str")) return;
  recio::write(kDebugUnit, {gene.ls, "=sdln"});
  recio::write(kDebugUnit, {gene.na, "=idatr "});
  recio::write(kDebugUnit, {gene.text(), "=parnam(1:sdln ) gene posle #"});
}

void readGeneMaps(BlasmRun& run) {
  const FileList list(run.workRecord, "MAP_ADRES",
                      {ErrorExit::kMapAdresMissing, ErrorExit::kMapAdresEmpty, ErrorExit::kMapAdresNoItem});
  const bool copyOn = list.copyOn();
  const Text<kFlagLength> copyName = run.copyNames.mapCopyName(run.k);
  run.geneTable.clear();
  run.geneCount = 0;
  list.forEachFile(kMapUnit, [&](const Text<kFileNameLength>& fileName) {
    recio::write(recio::kConsole, {fileName, " =map_file"});
    if (copyOn) {
      recio::close(kListingUnit);
      recio::open(kListingUnit, copyName.view());
      recio::write(recio::kConsole, {copyName});
    }
    readGeneMapFile(run, copyOn);
  }, run.filesReadAgain);
}

void runBlockLoop(BlasmRun& run, const AssemblyHook& assemble) {
  run.model.idr = 0;
  run.model.idp = 0;
  run.model.constantsTotal = 0;
  // A pipe or device named more than once is refused at its first open, before it is read: it
  // could not give its records again. Every record of a numbered block's gene map looks up Str:
  // when that lookup ends the run, the block's first gene map file is the last file opened.
  const bool strEndsRun = attributeLookupEndsRun("Str");
  run.filesReadAgain = filesReadAgain(run.blockTable, run.blockCount, {"MAP_ADRES", "MOD_ADRES"},
                                      [&run, strEndsRun](int32_t k, std::string_view attribute) {
                                        return strEndsRun && attribute == "MAP_ADRES" && run.isNumbered(k);
                                      });
  for (run.k = 1; run.k <= run.blockCount; ++run.k) {
    run.blockTable.fetch(run.k, run.workRecord);
    readGeneMaps(run);
    readBlockTemplates(run, assemble);
  }
  writeClosingLines(run);
}

}  // namespace blasm
