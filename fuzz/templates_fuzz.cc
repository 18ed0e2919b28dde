// The matchers and record templates on two records: the wildcard match of names, the set
// comparison of values, the template answers of a pattern for a candidate (both ways round) and
// the position-wise comparisons, with the fuzz targets' run tables loaded.
#include <cstdint>

#include "attrlist.h"
#include "fuzz_support.h"
#include "run_tables_fixture.h"

namespace {

// Parses `text` from its first "<" and unpacks it.
void unpackRecord(std::string_view text, attrlist::UnpackedList& out) {
  static attrlist::Field line;
  static attrlist::PackedList packed;
  line = text;
  int32_t j = 0;
  attrlist::ISCHBU(j, line, '<');
  attrlist::POLNIM(j, line, packed);
  attrlist::RZLJA1(packed, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  fuzz::loadRunTables();
  const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::view(data, size), 2);
  fuzz::runToEnd([&] {
    using namespace attrlist;
    static UnpackedList pattern, candidate;
    // The names and values of the two lines as they are, before any parse stops the run.
    const std::string_view a = parts[0].substr(0, kTextLength), b = parts[1].substr(0, kTextLength);
    wildcardMatch(a, b);
    static std::string_view itemsA[kMaxItems], itemsB[kMaxItems];
    if (a.size() < 200 && b.size() < 200) {
      const int32_t na = splitItems(a, ',', itemsA);
      const int32_t nb = splitItems(b, ',', itemsB);
      namesMatchAsSets(itemsA, na, itemsB, nb);
    }
    static Field canonical;
    int32_t length = 0;
    PSKSIN(a, static_cast<int32_t>(a.size()), canonical, length);
    static PackedList group;
    PSKSID(b, static_cast<int32_t>(b.size()), group);
    PSKSIA(b, static_cast<int32_t>(b.size()), group);
    unpackRecord(parts[0], pattern);
    unpackRecord(parts[1], candidate);
    Answer ans("xx");
    SIMSH1(pattern, candidate, ans);
    SIMSHT(pattern, candidate, ans);
    SIMSH1(candidate, pattern, ans);
    SRIMPA(pattern, candidate, ans);
    SRIMOA(pattern, candidate, ans);
    SRIOAF(pattern, candidate, "K", 1, ans);
    SRIOAF(candidate, pattern, "", 0, ans);
  });
  return 0;
}
