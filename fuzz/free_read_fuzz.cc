// Free-format reads through a unit: the input is a file read by one of several item lists, or
// as a constants file (value lines up to the end marker, and by count with what follows), the
// way the model-file programs read their control, dictionary and constants files.
#include <cstdint>
#include <vector>

#include "attrlist.h"
#include "constants_file.h"
#include "fuzz_support.h"
#include "record_files.h"
#include "run_tables_fixture.h"

namespace {

constexpr int kUnit = 10;
constexpr int kMaxStatements = 64;

// Reads statements of one item list until the file ends (the end-of-file diagnostic).
void readItemLists(uint8_t shape) {
  static attrlist::Field text;
  static attrlist::FileName name;
  static attrlist::Text<1> one;
  double real = 0;
  float single = 0;
  int32_t whole = 0;
  int16_t small = 0;
  static double reals[7];
  static int32_t wholes[5];
  static char chars[16];
  recio::open(kUnit, "in.txt");
  for (int s = 0; s < kMaxStatements; ++s) {
    switch ((shape + s) % 7) {
      case 0: recio::read(kUnit, {real, text}); break;
      case 1: recio::read(kUnit, {whole}); break;
      case 2: recio::read(kUnit, {name, text, one}); break;
      case 3: recio::read(kUnit, {recio::Item::array(reals, 7), small}); break;
      case 4: recio::read(kUnit, {recio::Item::array(wholes, 5), single}); break;
      case 5: recio::read(kUnit, {recio::Item::textArray(chars, 1, 16)}); break;
      default: recio::read(kUnit, std::vector<recio::Item>{}); break;
    }
  }
}

void readConstants(uint8_t shape) {
  static attrlist::RecordStore store(2000, 20000, 200000);
  std::vector<double> values;
  store.clear();
  const attrlist::EndMarker marker("++++");
  if (shape % 2 == 0) {
    const int32_t count = attrlist::readConstantsToEndMarker(kUnit, attrlist::FileName("in.txt"), marker, store, values);
    attrlist::constantsFileText(store, values, count, '\'', marker);
  } else {
    attrlist::ConstantsTail tail;
    const int32_t count = shape % 16;
    attrlist::readConstantsByCount(kUnit, attrlist::FileName("in.txt"), count, store, values, marker, &tail);
    if (tail == attrlist::ConstantsTail::kEnd) attrlist::constantsFileText(store, values, count, '\'', marker);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  fuzz::loadRunTables();
  if (size == 0) return 0;
  const uint8_t shape = data[0];
  fuzz::writeFile("in.txt", fuzz::view(data + 1, size - 1));
  fuzz::runToEnd([&] {
    if (shape & 0x80) {
      readConstants(shape);
    } else {
      readItemLists(shape);
    }
  });
  return 0;
}
