/*
 * Writes one assembled block to the model text file as tagged lines, then updates the run's model
 * totals. Only when the model text flag is on, writeBlock writes an optional marker line, the
 * section header ({bb}), the product records ({pp}), one extension line ({ee}), and the constant
 * records ({cc}), each followed by its value. An end line with the end marker and a blank line
 * follow. For a counted block it also appends the section header to the model headers, unless the
 * run ends early, and adds the block's constant count to the total.
 */
#include "block_writer.h"

#include <string>
#include <string_view>

#include "recio.h"
#include "record_ops.h"
#include "units.h"

namespace blasm {

namespace {

constexpr std::string_view kHeaderTag = " {bb}             ";
constexpr std::string_view kProductTag = " {pp}             ";
constexpr std::string_view kExtensionTag = " {ee}             ";
constexpr std::string_view kConstantTag = " {cc}             ";

// One tagged line: a blank, the tag, the text and its closing character, as (1X,A).
void writeTagged(std::string_view tag, std::string_view text, char closing) {
  static const recio::Layout kTagged("(1X,A)");
  std::string line;
  line.reserve(tag.size() + text.size() + 1);
  line.append(tag).append(text).push_back(closing);
  recio::write(kModelTextUnit, kTagged, {std::string_view(line)});
}

// The records of a store as tagged lines, ";" after each but the last, which takes ".".
void writeRecords(std::string_view tag, const attrlist::RecordStore& store,
                  const std::vector<double>* values) {
  attrlist::PackedList record;
  for (int32_t j = 1; j <= store.size(); ++j) {
    store.fetch(j, record);
    // Every record but the last closes with ";", so a store of three records ends ";", ";", ".".
    writeTagged(tag, normalisedText(record), j < store.size() ? ';' : '.');
    if (values != nullptr) {
      const size_t at = static_cast<size_t>(j - 1);
      // A value list shorter than the store gives 0.0 to the records past its end.
      const double value = at < values->size() ? (*values)[at] : 0.0;
      recio::write(kModelTextUnit, {"           ", value});
    }
  }
}

void writeExtensionLine(const Application& app) {
  const std::string applied = normalisedText(*app.applied);
  if (app.selector == nullptr) {
    writeTagged(kExtensionTag, applied, '.');
  } else {
    writeTagged(kExtensionTag, normalisedText(*app.selector) + " " + applied, '.');
  }
}

void writeLines(const BlasmRun& run, const Application& app, const AssembledBlock& b) {
  if (b.templateBlock) {
    recio::write(kModelTextUnit, {"/* shablon_block"});
  } else if (run.modeWord.view().substr(0, 4) == "<no>") {
    recio::write(kModelTextUnit, {"/* block nomer=", run.model.idr});
  }
  writeTagged(kHeaderTag, normalisedText(run.section.header), '.');
  writeRecords(kProductTag, b.products, nullptr);
  writeExtensionLine(app);
  writeRecords(kConstantTag, b.constants, &run.section.values);
  recio::write(kModelTextUnit, {" {ee}             <E(", run.endMarker, ")>. block_end"});
  recio::write(kModelTextUnit, {" "});
}

}  // namespace

void writeBlock(BlasmRun& run, const Application& app, const AssembledBlock& b, bool counted) {
  if (flagOn(run.modelTextFlag.view())) writeLines(run, app, b);
  // An uncounted block may still write its lines but leaves the headers and the constants total
  // unchanged.
  if (!counted) return;
  if (!run.earlyEnd()) run.model.headers.append(run.section.header);
  run.model.constantsTotal += b.constants.size();
}

}  // namespace blasm
