// `mezur`'s main routine: rescales the constants file named by the third control file by the
// units factor of the extended run-parameter file, block by block after the type codes of the
// structure file, and writes the file anew.
#ifndef TOOLS_MEZUR_RAZMCO_H_
#define TOOLS_MEZUR_RAZMCO_H_

#include <cstdint>

#include "third_control_file.h"
#include "units_rescaling.h"

namespace mezur {

/// Capacities of `mezur`'s tables, one place for all.
constexpr int32_t kPointerCapacity = 100000;    ///< NPC and KPC entries (block count + 1)
constexpr int32_t kNpmCapacity = 600000;        ///< the structure file's NPM list
constexpr int32_t kProductCapacity = 15000;     ///< lines read from the products file
constexpr int32_t kConstantCapacity = 100000;   ///< constants (store entries)
constexpr int32_t kAttributeCapacity = 10000000;
constexpr int32_t kCharacterCapacity = 57600000;

/// Reads the five lists of the structure file `name` on unit 1 (METKA, IREJM, NPC, NPM, KPC) and
/// keeps the type codes and constant pointers; the unit is closed.
BlockStructure readStructureFile(const tools::ControlItem& name, int32_t blockCount, int32_t npmLength);
/// Reads the first number of each of the first `productCount` lines of the products file `name`
/// on unit 7 (to pass over them) and closes the unit.
void readProductsFile(const tools::ControlItem& name, int32_t productCount);

/// The whole run: quote character, end marker and name-synonym dictionary, the third control
/// file, the structure, products and constants files, the rescaling and the rewrite. A refusal
/// is written to the console and ends the run with status 1, the constants file untouched.
void RAZMCO();

}  // namespace mezur

#endif  // TOOLS_MEZUR_RAZMCO_H_
