#include "template_reader.h"

#include "error_exits.h"
#include "file_list.h"
#include "group_scanner.h"
#include "inherit.h"
#include "recio.h"
#include "record_ops.h"
#include "units.h"

namespace blasm {

namespace {

using Line = Text<kLineLength>;

// One template file being read on unit 12, with its copy on unit 111 when the block asks.
class TemplateFile {
 public:
  TemplateFile(BlasmRun& run, bool copyOn, const AssemblyHook& assemble)
      : run_(run), copyOn_(copyOn), assemble_(assemble) {}

  // Reads sections up to the file's end line.
  void read() {
    while (readHeader()) {
      readProducts();
      while (readExtensions()) {
        readConstants();
        assemble_(run_);
      }
    }
  }

 private:
  // Reads template lines, each copied when the copy is on, up to one that is not skipped.
  void readSignificantLine(Line& line) {
    static const recio::Layout kTemplateLine("(A)");
    static const recio::Layout kCopyLine("(1X,A)");
    do {
      recio::read(kTemplateUnit, kTemplateLine, {line});
      if (copyOn_) recio::write(kTemplateCopyUnit, kCopyLine, {line});
    } while (isSkippedLine(line.view()));
  }

  // The next header; false at the file's end line.
  bool readHeader() {
    Line line;
    readSignificantLine(line);
    SectionRecords& s = run_.section;
    parseRecordLine(line, s.header);
    if (holdsEndMarker(s.header, run_.endMarker)) return false;
    s.headerKey = headerKey(s.header);
    s.blockTypeIndex = blockTypeIndex(s.header, run_.library, run_.blockTypeCount, s.blockTypeIndex);
    return true;
  }

  // Scans the lines of one group into the scanner's buffer, stopping with `overflowExit`.
  void scanGroup(ErrorExit overflowExit) {
    scanner_.start();
    Line line;
    for (;;) {
      readSignificantLine(line);
      const GroupScanner::LineResult r = scanner_.scanLine(line.view());
      if (r.overflow) raiseErrorExit(overflowExit);
      if (r.groupEnded) return;
    }
  }

  // Parses every record of the scanner's buffer and hands it to `take`.
  template <typename Take>
  void splitInto(Take take) {
    Line line;
    PackedList parsed;
    for (std::string_view record : splitGroup(scanner_.buffer())) {
      recio::checkBound(static_cast<long long>(record.size()), 1, static_cast<long long>(kLineLength));
      line = record;
      parseRecordLine(line, parsed);
      take(parsed);
    }
  }

  void readProducts() {
    scanGroup(ErrorExit::kProductsUnclosed);
    run_.section.products.clear();
    splitInto([&](const PackedList& p) { run_.section.products.append(p); });
  }

  // Reads one extension group; false when its last record ends the section.
  bool readExtensions() {
    scanGroup(ErrorExit::kExtensionsUnclosed);
    run_.blockTable.fetch(run_.k, run_.workRecord);
    RecordStore& store = run_.section.extensions;
    store.clear();
    const bool numbered = run_.isNumbered(run_.k);
    PackedList extension;
    bool last = false;
    splitInto([&](const PackedList& p) {
      PDKCHS(run_.workRecord, p, extension);
      if (numbered) appendHashToName(extension, "STROKA");
      store.append(extension);
      last = holdsEndMarker(extension, run_.endMarker);
    });
    return !last;
  }

  // Reads one constants group: after each text line, the values of the records that opened on it.
  void readConstants() {
    static const recio::Layout kValueCopy("(17X,100(E22.15))");
    std::vector<double>& values = run_.section.values;
    values.clear();  // nothing from an earlier group is carried over
    scanner_.start();
    Line line;
    int32_t opened = 0;
    for (;;) {
      readSignificantLine(line);
      const GroupScanner::LineResult r = scanner_.scanLine(line.view());
      if (r.overflow) raiseErrorExit(ErrorExit::kConstantsUnclosed);
      const int32_t first = opened;
      opened += r.opened;
      recio::checkBound(opened, 0, static_cast<long long>(kConstantValueCount));
      values.resize(static_cast<size_t>(opened), 0.0);
      const size_t count = static_cast<size_t>(opened - first);
      recio::read(kTemplateUnit, {recio::Item::array(values.data() + first, count)});
      if (copyOn_)
        recio::write(kTemplateCopyUnit, kValueCopy, {recio::OutItem::array(values.data() + first, count)});
      if (r.groupEnded) break;
    }
    run_.section.constants.clear();
    splitInto([&](const PackedList& p) { run_.section.constants.append(p); });
  }

  BlasmRun& run_;
  bool copyOn_;
  const AssemblyHook& assemble_;
  GroupScanner scanner_;
};

}  // namespace

bool isSkippedLine(std::string_view line) {
  if (line.size() >= 3) {
    const std::string_view mark = line.substr(1, 2);
    if (mark == "/*" || mark == "*/") return true;
  }
  return line.find_first_not_of(' ') == std::string_view::npos;
}

int32_t headerKey(const PackedList& header) {
  int32_t pos = 0;
  const int32_t index = findAttribute(header, "J", pos);
  if (index == 0) return 0;
  const std::string_view value = attributeValue(header, pos, index);
  if (value.empty() || value[0] < '0' || value[0] > '9') return 0;
  return value[0] - '0';
}

int32_t blockTypeIndex(const PackedList& header, const RecordStore& library, int32_t count,
                       int32_t previous) {
  int32_t pos = 0;
  const int32_t index = findAttribute(header, "B", pos);
  if (index == 0) return previous;
  const std::string wanted(attributeValue(header, pos, index));
  PackedList entry;
  for (int32_t m = 1; m <= count; ++m) {
    library.fetch(m, entry);
    int32_t entryPos = 0;
    const int32_t entryIndex = findAttribute(entry, "B", entryPos);
    if (entryIndex != 0 && attributeValue(entry, entryPos, entryIndex) == wanted) return m;
  }
  return previous;
}

void readBlockTemplates(BlasmRun& run, const AssemblyHook& assemble) {
  const FileList list(run.workRecord, "MOD_ADRES",
                      {ErrorExit::kModAdresMissing, ErrorExit::kModAdresEmpty, ErrorExit::kModAdresNoItem});
  const bool copyOn = list.copyOn();
  if (copyOn) recio::open(kTemplateCopyUnit, run.copyNames.templateCopyName(run.k).view());
  list.forEachFile(kTemplateUnit,
                   [&](const Text<kFileNameLength>&) { TemplateFile(run, copyOn, assemble).read(); },
                   run.filesReadAgain);
}

}  // namespace blasm
