// `cofill`'s main routine: merges the values of the override file into the constants file named
// by the third control file, unless the stop flag there is "<no>".
#ifndef TOOLS_COFILL_INPCVC_H_
#define TOOLS_COFILL_INPCVC_H_

#include <cstdint>

namespace cofill {

/// Capacities of the constant store, one place for all.
constexpr int32_t kConstantCapacity = 150000;  ///< records, the end-marker record included
constexpr int32_t kAttributeCapacity = 15000000;
constexpr int32_t kCharacterCapacity = 86400000;

/// Tag of the override listing lines (five blanks and "{in}").
constexpr const char* kOverrideTag = "     {in}";

/// The whole run: quote character, end marker and dictionaries, the third control file, the
/// stop flag, the constants file, the merge of the override file (with its listing) and the
/// rewrite. A constant count that differs from the constants in the file is refused on the
/// console with status 1, the constants file untouched.
void INPCVC();

}  // namespace cofill

#endif  // TOOLS_COFILL_INPCVC_H_
