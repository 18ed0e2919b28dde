/*
 * Applies the rule table to a block structure. Each block's type code is matched against every
 * rule's inclusive code ranges. Each matching rule's actions then multiply or divide, by the units
 * factor, either the named constant of the block or every constant the block owns.
 * constantsTouched and divides read the same table, so checkStructure and checkFactor can refuse a
 * structure or a zero factor before rescale runs. rescale relies on checkStructure having passed,
 * and refusals carry a 1-based block or constant number.
 */
#include "units_rescaling.h"

#include <cmath>
#include <algorithm>

namespace mezur {
namespace {

enum class Operation { kDivide, kMultiply };

// One action of a rule: which constant of the block (1 or 2, or 0 for every constant the block
// owns) and what happens to it.
struct Action {
  int32_t constant;
  Operation operation;
};

// An inclusive range of type codes; a single code is written with first equal to last.
struct CodeRange {
  int32_t first, last;
};

struct Rule {
  std::vector<CodeRange> codes;
  std::vector<Action> actions;
};

constexpr Action kDivideFirst{1, Operation::kDivide};
constexpr Action kMultiplyFirst{1, Operation::kMultiply};
constexpr Action kMultiplySecond{2, Operation::kMultiply};
constexpr Action kDivideEvery{0, Operation::kDivide};

// The rules in the order they are tested. Codes 38 and 39 meet two rules each, so their first
// constant is divided twice.
const Rule kRules[] = {
    {{{1, 2}, {8, 8}, {12, 12}, {19, 19}, {24, 24}, {26, 26}, {29, 29}, {32, 36}, {38, 45}, {47, 54}, {56, 72}},
     {kDivideFirst}},
    {{{4, 6}, {9, 9}, {15, 15}, {20, 21}}, {kMultiplyFirst}},
    {{{10, 10}}, {kMultiplyFirst, kMultiplySecond}},
    {{{16, 18}}, {kMultiplySecond}},
    {{{22, 22}}, {kMultiplyFirst}},
    {{{23, 23}}, {kMultiplyFirst}},
    {{{25, 25}}, {kMultiplyFirst}},
    {{{27, 27}, {30, 31}, {46, 46}}, {kMultiplySecond}},
    {{{28, 28}}, {kMultiplySecond}},
    {{{38, 38}}, {kDivideFirst}},
    {{{39, 39}}, {kDivideEvery}},
};

// True when any range holds type; codes outside every range, such as 3 or 73, meet no rule and
// their blocks are left untouched.
bool meets(const Rule& rule, int32_t type) {
  for (const CodeRange& r : rule.codes)
    if (type >= r.first && type <= r.last) return true;
  return false;
}

int32_t blockCount(const BlockStructure& blocks) { return static_cast<int32_t>(blocks.typeCodes.size()); }

}  // namespace

// Returns the highest constant number any matching rule names; kDivideEvery contributes 0, so code
// 39 needs 1 (from the first rule) and code 10 needs 2.
int32_t constantsTouched(int32_t type) {
  int32_t touched = 0;
  for (const Rule& rule : kRules) {
    if (!meets(rule, type)) continue;
    for (const Action& a : rule.actions) touched = std::max(touched, a.constant);
  }
  return touched;
}

// Only a division can fail on a zero factor; multiplying by zero is allowed.
bool divides(int32_t type) {
  for (const Rule& rule : kRules) {
    if (!meets(rule, type)) continue;
    for (const Action& a : rule.actions)
      if (a.operation == Operation::kDivide) return true;
  }
  return false;
}

Refusal checkStructure(const BlockStructure& blocks, int32_t constantCount) {
  const int32_t n = blockCount(blocks);
  if (static_cast<int32_t>(blocks.pointers.size()) != n + 1) {
    return {" error: chislo ukazatelej KPC ne ravno chislu blokov + 1", n};
  }
  if (blocks.pointers[0] != 0) return {" error: KPC bloka 1 ne raven 0", 1};
  for (int32_t i = 1; i <= n; ++i) {
    // The difference is taken in 64 bits so that two extreme pointers cannot overflow it.
    const int64_t owned = int64_t{blocks.pointers[static_cast<size_t>(i)]} - blocks.pointers[static_cast<size_t>(i) - 1];
    if (owned < 0) return {" error: ukazateli KPC ubyvayut, blok", i};
    // Example: code 16 multiplies constant 2, so a block of code 16 owning one constant is refused
    // with its block number.
    if (owned < constantsTouched(blocks.typeCodes[static_cast<size_t>(i) - 1])) {
      return {" error: blok imeet menshe konstant, chem trebuet ego tip, blok", i};
    }
  }
  // With no blocks the single pointer must be 0, and the constant count must then be 0 too.
  if (blocks.pointers[static_cast<size_t>(n)] != constantCount) {
    return {" error: KPC poslednego bloka ne ravno chislu konstant NSR", n};
  }
  return {};
}

Refusal checkFactor(const BlockStructure& blocks, double factor) {
  // -0.0 compares equal to 0.0, so a negative zero factor is checked as well.
  if (factor != 0.0) return {};
  for (int32_t i = 1; i <= blockCount(blocks); ++i) {
    if (divides(blocks.typeCodes[static_cast<size_t>(i) - 1])) {
      return {" error: delenie na nulevoj mnozhitel edinic, blok", i};
    }
  }
  return {};
}

Refusal rescale(const BlockStructure& blocks, double factor, std::vector<double>& values) {
  for (int32_t i = 1; i <= blockCount(blocks); ++i) {
    const int32_t type = blocks.typeCodes[static_cast<size_t>(i) - 1];
    const int32_t first = blocks.pointers[static_cast<size_t>(i) - 1];
    const int32_t owned = blocks.pointers[static_cast<size_t>(i)] - first;
    for (const Rule& rule : kRules) {
      if (!meets(rule, type)) continue;
      for (const Action& a : rule.actions) {
        // A specific constant gives one loop pass; kDivideEvery runs from 1 to owned, and makes no
        // pass when the block owns nothing.
        const int32_t from = a.constant == 0 ? 1 : a.constant;
        const int32_t to = a.constant == 0 ? owned : a.constant;
        for (int32_t c = from; c <= to; ++c) {
          // first is the 0-based pointer, so constant c of the block is values[first + c - 1];
          // with pointers {0, 1, 4, 5}, block 2 has first 1 and its constant 1 is values[1].
          double& v = values[static_cast<size_t>(first + c - 1)];
          // Each rule is applied separately in table order, so code 38 ends as v / factor /
          // factor, which can differ from v / (factor * factor) by rounding.
          v = a.operation == Operation::kDivide ? v / factor : factor * v;
        }
      }
    }
  }
  // The check covers every value after all blocks, including constants no rule touched; values are
  // already changed when a refusal is returned.
  for (size_t n = 0; n < values.size(); ++n) {
    if (!std::isfinite(values[n])) return {" error: rezultat peresheta ne chislo, konstanta", static_cast<int32_t>(n + 1)};
  }
  return {};
}

}  // namespace mezur
