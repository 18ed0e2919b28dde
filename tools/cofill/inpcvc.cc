#include "inpcvc.h"

#include <limits>
#include <vector>

#include "constants_file.h"
#include "dictionaries.h"
#include "override_merge.h"
#include "record_files.h"
#include "recio.h"
#include "third_control_file.h"

namespace cofill {
namespace {

constexpr int kParameterUnit = 10;
constexpr int kConstantsUnit = 10;
constexpr int kRewriteUnit = 3;
constexpr int kListingUnit = 3;
constexpr int kOverrideUnit = 13;

}  // namespace

void INPCVC() {
  const auto [quote, marker] = attrlist::readFirstControlFile(attrlist::DictionaryProgram::kCofill);

  static tools::ControlItem parameterFile, constantsFile;
  static tools::OverrideLine overrideLine;
  tools::openThirdControlFile();
  tools::dropControlLine();
  tools::readEchoedName(parameterFile);
  const int32_t constantCount = tools::readConstantCount(kParameterUnit, parameterFile);
  tools::dropControlLine();
  tools::dropControlLine();
  tools::readEchoedName(constantsFile);
  for (int line = 6; line <= 9; ++line) tools::dropControlLine();
  tools::readOverrideLine(overrideLine);
  recio::close(tools::kControlUnit);

  if (attrlist::flagWordIs(overrideLine.stopFlag.view(), "<no>")) recio::stop(0);

  static attrlist::RecordStore store(kConstantCapacity, kAttributeCapacity, kCharacterCapacity);
  std::vector<double> values;
  const int32_t stored = attrlist::readConstantsToEndMarker(kConstantsUnit, constantsFile, marker, store, values);
  recio::checkBound(constantCount, std::numeric_limits<int32_t>::min(), kConstantCapacity);
  // Writing back another number of constants than the file holds would drop constants or
  // write the end-marker record as one.
  if (stored != constantCount) {
    recio::write(recio::kConsole, {" error: chislo konstant v faile", stored, " ne ravno NSR", constantCount});
    recio::stop(1);
  }

  const bool listing = attrlist::isFlagOn(overrideLine.listingFlag.view());
  if (listing) {
    // The listing belongs to this run alone: a run that ends before its first line must not
    // leave the previous run's lines behind as if they were its own.
    recio::open(kListingUnit, overrideLine.listingFile.view());
    recio::endfile(kListingUnit);
  }
  recio::open(kOverrideUnit, overrideLine.overrideFile.view());
  OverrideMerge merge(store, constantCount, values);
  attrlist::RecordList overrides;
  overrides.unit = kOverrideUnit;
  overrides.endMarker = marker;
  overrides.quote = quote;
  overrides.valueLines = true;
  overrides.listing = listing;
  overrides.listingUnit = kListingUnit;
  overrides.listingForm = attrlist::ListingForm::kValueLine;
  overrides.tag = kOverrideTag;
  overrides.use = [&merge](const attrlist::PackedList& record, double value) { merge.apply(record, value); };
  attrlist::readRecordList(overrides);
  if (listing) recio::close(kListingUnit);
  recio::close(kOverrideUnit);

  attrlist::writeConstantsFile(kRewriteUnit, constantsFile, store, values, constantCount, quote, marker);
}

}  // namespace cofill
