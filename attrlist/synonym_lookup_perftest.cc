// Parsing and template matching against a full name-synonym table (999 counted entries), the
// calls a large model makes once per record and per attribute.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "attrlist.h"

namespace attrlist {
namespace {

// 999 groups of three names; every 100th group also holds a name with a trailing star, so the
// wildcard items are part of every lookup. The record's names sit in groups spread over the
// table.
void fillNameTable() {
  resetRunTables();
  specialCharacters().assign("%$");
  SynonymTable& table = nameSynonymTable();
  PackedList record;
  for (int e = 1; e <= 999; ++e) {
    std::string list = "G" + std::to_string(e) + ",SYN" + std::to_string(e) + ",ALT" + std::to_string(e);
    if (e % 100 == 0) list += ",W" + std::to_string(e) + "*";
    if (e == 17) list += ",NAME";
    if (e == 500) list += ",TYPE";
    if (e == 998) list += ",LIST";
    int32_t j = 0;
    const Field line("<SINONIM(" + list + ")>");
    ISCHBU(j, line, '<');
    POLNIM(j, line, record);
    table.append(record);
  }
  int32_t j = 0;
  const Field marker("<I(++++)>");
  ISCHBU(j, marker, '<');
  POLNIM(j, marker, record);
  table.append(record);
  table.setCount(999);
  table.index();  // built once, as after loading
}

const char kRecord[] =
    "  '<NAME(p53),B(block7),LIST(a,b,c),TYPE(prod),U*K%(1.5),MAP_ADRES(maps/p53.map),STROKA(+)>'";

void BM_POLNIM(benchmark::State& state) {
  fillNameTable();
  const Field line(kRecord);
  PackedList out;
  for (auto _ : state) {
    int32_t j = 0;
    ISCHBU(j, line, '<');
    POLNIM(j, line, out);
    benchmark::DoNotOptimize(out.ls);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_POLNIM);

std::unique_ptr<UnpackedList> unpacked(const std::string& text) {
  auto list = std::make_unique<UnpackedList>();
  PackedList packed;
  int32_t j = 0;
  const Field line(text);
  ISCHBU(j, line, '<');
  POLNIM(j, line, packed);
  RZLJA1(packed, *list);
  return list;
}

// A pattern that selects the candidate (every attribute compared) and one that misses it.
void runSIMSHT(benchmark::State& state, const std::string& pattern) {
  fillNameTable();
  const auto candidate = unpacked(kRecord);
  const auto selector = unpacked(pattern);
  Answer ans;
  for (auto _ : state) {
    SIMSHT(*selector, *candidate, ans);
    benchmark::DoNotOptimize(ans);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SIMSHT_Fits(benchmark::State& state) { runSIMSHT(state, "<NAME(p53),TYPE(*),LIST(c,b,a)>"); }
BENCHMARK(BM_SIMSHT_Fits);

void BM_SIMSHT_Misses(benchmark::State& state) { runSIMSHT(state, "<Q(x)>"); }
BENCHMARK(BM_SIMSHT_Misses);

}  // namespace
}  // namespace attrlist

BENCHMARK_MAIN();
