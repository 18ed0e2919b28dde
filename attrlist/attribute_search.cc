/*
 * Finds attributes of a packed list by name: wantedPart takes the key after its last "*",
 * forEachNamed walks the attributes summing full lengths into positions, and cleanedNameEquals
 * decides each match using the special-character run table. PSKATR stops at the first match,
 * PSKATS collects all of them.
 */
#include "attribute_search.h"

#include "recio.h"
#include "special_characters.h"

namespace attrlist {
namespace {

// The wanted text: key[0 .. lkey-1] after its last "*", as it stands.
std::string_view wantedPart(std::string_view key, int32_t lkey) {
  recio::checkBound(lkey, 0, kTextLength);
  if (lkey > 0) recio::checkBound(lkey, 0, static_cast<long long>(key.size()));
  std::string_view wanted = key.substr(0, static_cast<size_t>(lkey < 0 ? 0 : lkey));
  const size_t star = wanted.rfind('*');
  // For example "x*y*LIST" becomes "LIST"; the rest of the key, special characters included, is
  // compared as it stands.
  if (star != std::string_view::npos) wanted.remove_prefix(star + 1);
  return wanted;
}

// Calls visit(index, position) for every attribute whose name is `wanted` (0-based index);
// stops early when visit returns false.
template <typename Visit>
void forEachNamed(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
                  std::string_view wanted, Visit visit) {
  recio::checkBound(na, 0, kMaxAttributes);
  int32_t p = 0;
  for (int32_t i = 0; i < na; ++i) {
    const int32_t full = lfull[static_cast<size_t>(i)];
    const int32_t nameLength = lname[static_cast<size_t>(i)];
    recio::checkBound(nameLength, 0, full);
    recio::checkBound(p + static_cast<long long>(full), 0, kTextLength);
    const std::string_view name(s.data() + p, static_cast<size_t>(nameLength));
    // A position is the full length of all earlier attributes: in "<A(x),B(y)>" A takes 2
    // characters, so B is at 2.
    if (cleanedNameEquals(name, wanted) && !visit(i, p)) return;
    p += full;
  }
}

}  // namespace

bool cleanedNameEquals(std::string_view name, std::string_view wanted) {
  const size_t star = name.rfind('*');
  if (star != std::string_view::npos) name.remove_prefix(star + 1);
  const SpecialCharacterList& specials = specialCharacters();
  size_t w = 0;
  // Special characters are skipped while comparing, so no cleaned copy is built; with "%" special,
  // "LIST%" equals "LIST".
  for (char c : name) {
    if (specials.contains(c)) continue;
    if (w == wanted.size() || wanted[w] != c) return false;
    ++w;
  }
  // Every wanted character must be used up, so the name "A" fails against the wanted "AB".
  return w == wanted.size();
}

void PSKATR(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            std::string_view key, int32_t lkey, int32_t& ipos, int32_t& iatr) {
  const std::string_view wanted = wantedPart(key, lkey);
  iatr = 0;
  forEachNamed(s, na, lfull, lname, wanted, [&](int32_t i, int32_t p) {
    iatr = i + 1;
    ipos = p;
    return false;
  });
}

void PSKATS(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
            std::string_view key, int32_t lkey, int32_t& count, Lengths& positions,
            Lengths& indexes) {
  const std::string_view wanted = wantedPart(key, lkey);
  recio::checkBound(na, 0, kMaxAttributes);
  for (int32_t i = 0; i < na; ++i) {
    positions[static_cast<size_t>(i)] = 0;
    indexes[static_cast<size_t>(i)] = 0;
  }
  // Matches never outnumber NA, so they land in the entries just cleared.
  count = 0;
  forEachNamed(s, na, lfull, lname, wanted, [&](int32_t i, int32_t p) {
    positions[static_cast<size_t>(count)] = p;
    indexes[static_cast<size_t>(count)] = i + 1;
    ++count;
    return true;
  });
}

}  // namespace attrlist
