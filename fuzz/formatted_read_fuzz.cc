// The layout notation and formatted reads and writes through a unit: the input's first line is
// a layout (one of the programs' own layouts when it does not parse), the rest a file read
// through it statement by statement into items of the kinds its descriptors ask for; what is
// read is written back through the same layout to a scratch unit.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "recio.h"

namespace {

constexpr int kUnit = 1;
constexpr int kScratch = 27;
constexpr int kMaxStatements = 32;

const char* const kProgramLayouts[] = {
    "(E22.15,1X,A)", "(/,(10I5))", "(/,(10I7))", "(7X,I7,7X,I7)", "(1X,A)", "(A)", "(17X,100(E22.15))",
    "(' NTNP=',I7)", "(/,/,/,/,/,/,/,2X,I6)", "(*(A))", "(F10.4,2X,A8,I3)", "(2(I3,1X),/,E12.4)"};

// The items of one statement: `kind` picks which list; arrays long enough for any layout
// reversion to stop at their end.
struct Items {
  int32_t ints[40] = {};
  int16_t shorts[10] = {};
  double reals[40] = {};
  float singles[10] = {};
  char texts[8 * 480];
  char chars[480];

  std::vector<recio::Item> in(uint8_t kind) {
    switch (kind % 6) {
      case 0: return {recio::Item::array(ints, 40)};
      case 1: return {recio::Item::array(reals, 40)};
      case 2: return {recio::Item::textArray(texts, 480, 8)};
      case 3: return {reals[0], recio::Item::textArray(texts, 480, 1)};
      case 4: return {recio::Item::array(shorts, 10), recio::Item::array(singles, 10)};
      default: return {recio::Item::textArray(chars, 1, 480)};
    }
  }
  std::vector<recio::OutItem> out(uint8_t kind) const {
    switch (kind % 6) {
      case 0: return {recio::OutItem::array(ints, 40)};
      case 1: return {recio::OutItem::array(reals, 40)};
      case 2: return {recio::OutItem::textArray(texts, 480, 8)};
      case 3: return {reals[0], recio::OutItem::textArray(texts, 480, 1)};
      case 4: return {recio::OutItem::array(shorts, 10), recio::OutItem::array(singles, 10)};
      default: return {recio::OutItem::textArray(chars, 1, 480)};
    }
  }
};

// A program's layouts are short constants with small counts; a notation whose counts multiply
// past a million columns would only measure how fast a huge record is written.
bool modest(std::string_view notation) {
  double product = 1;
  for (size_t i = 0; i < notation.size();) {
    if (notation[i] < '0' || notation[i] > '9') {
      ++i;
      continue;
    }
    double n = 0;
    for (; i < notation.size() && notation[i] >= '0' && notation[i] <= '9'; ++i) n = n * 10 + (notation[i] - '0');
    product *= n > 1 ? n : 1;
    if (product > 1e6) return false;
  }
  return true;
}

std::unique_ptr<recio::Layout> layoutOf(std::string_view notation, uint8_t fallback) {
  try {
    return std::make_unique<recio::Layout>(notation);
  } catch (const std::invalid_argument&) {
    return std::make_unique<recio::Layout>(kProgramLayouts[fallback % std::size(kProgramLayouts)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  if (size == 0) return 0;
  const uint8_t kind = data[0];
  std::string_view input = fuzz::view(data + 1, size - 1);
  const size_t lineEnd = input.find('\n');
  const std::string_view notation = input.substr(0, lineEnd);
  const std::string_view file = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
  if (notation.size() > 200 || !modest(notation)) return 0;
  const std::unique_ptr<recio::Layout> layout = layoutOf(notation, kind);
  fuzz::writeFile("in.txt", file);
  fuzz::runToEnd([&] {
    static Items items;
    recio::open(kUnit, "in.txt");
    recio::open(kScratch, "", recio::Status::kScratch);
    for (int s = 0; s < kMaxStatements; ++s) {
      recio::read(kUnit, *layout, items.in(kind));
      recio::write(kScratch, *layout, items.out(kind));
    }
  });
  return 0;
}
