// The attribute-record parser on any line: finding the record, parsing it into its packed form,
// unpacking, rebuilding its text and putting it into name-synonym order. Built twice: with
// empty run tables, and with value synonyms, special characters and name synonyms loaded
// (FUZZ_WITH_TABLES), where names and values are replaced by their canonical forms.
#include <cstdint>

#include "attrlist.h"
#include "fuzz_support.h"
#include "record_files.h"
#include "run_tables_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
#ifdef FUZZ_WITH_TABLES
  fuzz::loadRunTables();
#else
  static const bool reset = (attrlist::resetRunTables(), true);
  (void)reset;
#endif
  using namespace attrlist;
  const std::string_view input = fuzz::view(data, size);
  fuzz::runToEnd([&] {
    static Field line;
    static PackedList record;
    static UnpackedList unpacked, ordered;
    line = input;
    int32_t j = 0;
    ISCHBU(j, line, '<');
    POLNIM(j, line, record);
    RZLJA1(record, unpacked);
    static Field text;
    int32_t k = 0;
    SVRIMP(unpacked, text, k);
    normalizedText(record, AttributeOrder::kStored);
    normalizedText(record, AttributeOrder::kNameTable);
    PRSTAT(unpacked, ordered, ',');
  });
  return 0;
}
