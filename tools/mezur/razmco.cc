/*
 * Runs one rescaling of a constants file. The quote character and end marker come from the first
 * control file. The third control file then names, in order, the run-parameter, structure,
 * products and constants files, each read on a fixed unit. The structure file supplies the block
 * type codes and constant pointers, the products file is only read through, and the constants file
 * fills a record store and a value list. Every check (counts, terminator line, structure, factor,
 * finite results) runs before the constants file is written back, and any refusal ends the run
 * through refuse with status 1.
 */
#include "razmco.h"

#include <algorithm>
#include <string>
#include <vector>

#include "constants_file.h"
#include "dictionaries.h"
#include "record_files.h"
#include "recio.h"

namespace mezur {
namespace {

// Unit 1 carries first the run-parameter file and then the structure file; units 3 and 7 carry the
// constants and products files.
constexpr int kStructureUnit = 1;
constexpr int kProductsUnit = 7;
constexpr int kConstantsUnit = 3;

// Writes the message with its number only when the number is nonzero, so a Refusal with number 0
// prints its text alone; it then stops with status 1 and never returns.
[[noreturn]] void refuse(const Refusal& r) {
  if (r.number != 0) {
    recio::write(recio::kConsole, {std::string_view(r.message), r.number});
  } else {
    recio::write(recio::kConsole, {std::string_view(r.message)});
  }
  recio::stop(1);
}

}  // namespace

BlockStructure readStructureFile(const tools::ControlItem& name, int32_t blockCount, int32_t npmLength) {
  static const recio::Layout kCodes("(/,(10I5))");
  static const recio::Layout kPointers("(/,(10I7))");
  // A list length below zero is as far outside its table as one above it.
  recio::checkBound(static_cast<long long>(blockCount) + 1, 1, kPointerCapacity);
  recio::checkBound(npmLength, 0, kNpmCapacity);
  // Both bounds are checked before any vector is sized, so blocks and npmLength are never negative
  // from here on.
  const size_t blocks = static_cast<size_t>(blockCount);
  BlockStructure s;
  s.typeCodes.resize(blocks);
  // The modes, product pointers and NPM list are read only to move the unit past them; only the
  // type codes and KPC pointers are kept in the result.
  std::vector<int32_t> modes(blocks), productPointers(blocks + 1), npm(static_cast<size_t>(npmLength));
  s.pointers.resize(blocks + 1);
  recio::open(kStructureUnit, name.view());
  recio::read(kStructureUnit, kCodes, {recio::Item::array(s.typeCodes.data(), blocks)});
  recio::read(kStructureUnit, kCodes, {recio::Item::array(modes.data(), blocks)});
  recio::read(kStructureUnit, kPointers, {recio::Item::array(productPointers.data(), blocks + 1)});
  recio::read(kStructureUnit, kPointers, {recio::Item::array(npm.data(), npm.size())});
  recio::read(kStructureUnit, kPointers, {recio::Item::array(s.pointers.data(), blocks + 1)});
  recio::close(kStructureUnit);
  return s;
}

void readProductsFile(const tools::ControlItem& name, int32_t productCount) {
  recio::checkBound(productCount, 0, kProductCapacity);
  recio::open(kProductsUnit, name.view());
  double value = 0.0;
  // Each read takes the first number of one line into value, which is overwritten every time; a
  // count of 0 reads nothing but still opens and closes the file.
  for (int32_t i = 1; i <= productCount; ++i) recio::read(kProductsUnit, {value});
  recio::close(kProductsUnit);
}

void RAZMCO() {
  const auto [quote, marker] = attrlist::readFirstControlFile(attrlist::DictionaryProgram::kMezur);

  static tools::ControlItem parameterFile, structureFile, productsFile, constantsFile;
  tools::openThirdControlFile();
  tools::dropControlLine();
  tools::readEchoedName(parameterFile);
  tools::ExtendedRunParameters run;
  // Nine parameters are read into run, which later supplies blockCount, npmLength, productCount,
  // constantCount and unitsFactor.
  tools::readExtendedRunParameters(kStructureUnit, parameterFile, 9, run);

  tools::readEchoedName(structureFile);
  // No structure has fewer than no blocks: such a count is refused before the file is read.
  if (run.blockCount < 0) refuse({" error: chislo ukazatelej KPC ne ravno chislu blokov + 1", run.blockCount});
  const BlockStructure blocks = readStructureFile(structureFile, run.blockCount, run.npmLength);
  tools::readEchoedName(productsFile);
  readProductsFile(productsFile, run.productCount);

  tools::readEchoedName(constantsFile);
  // A negative constant count passes this bound as 0 and is refused only after the constants file
  // has been read.
  recio::checkBound(std::max<int32_t>(run.constantCount, 0), 0, kConstantCapacity);
  // Static, so the store with its large capacities is built once and lasts for the rest of the
  // program.
  static attrlist::RecordStore store(kConstantCapacity, kAttributeCapacity, kCharacterCapacity);
  std::vector<double> values;
  attrlist::ConstantsTail tail = attrlist::ConstantsTail::kEnd;
  attrlist::readConstantsByCount(kConstantsUnit, constantsFile, run.constantCount, store, values, marker, &tail);
  // The constant count must be the number of value lines before the terminator: a line too
  // many would drop a constant, a line too few would write the terminator as one.
  if (tail == attrlist::ConstantsTail::kOtherEndMarker) {
    refuse({" error: stroka-terminator soderzhit ne tu metku konca, ozhidalas " +
                std::string(attrlist::trimRight(marker.view()))});
  }
  if (tail == attrlist::ConstantsTail::kTooFew || tail == attrlist::ConstantsTail::kMoreConstants ||
      run.constantCount < 0) {
    refuse({" error: chislo konstant v faile ne ravno NSR", run.constantCount});
  }
  // Order matters: rescale indexes values by the pointers checkStructure has just accepted, and
  // checkFactor refuses a zero divisor before any value changes.
  if (Refusal r = checkStructure(blocks, run.constantCount)) refuse(r);
  if (Refusal r = checkFactor(blocks, run.unitsFactor)) refuse(r);
  if (Refusal r = rescale(blocks, run.unitsFactor, values)) refuse(r);

  // Reached only when every check has passed, so a refused run leaves the constants file as it
  // was.
  attrlist::writeConstantsFile(kConstantsUnit, constantsFile, store, values, run.constantCount, quote, marker);
}

}  // namespace mezur
