#!/usr/bin/env bash
# Measures the fitter's cost per evaluation (candidate file, clearing the old model output,
# posix_spawn, wait, reading the output) against a bare posix_spawn-and-wait of the same
# model-run program, interleaved in one loop, and prints min/median/max of the per-round ratios.
# Usage: bench/gafit/run_evaluation_bench.sh [build directory, default build-bench-gafit]
#                                            [rounds, default 21] [runs per round, default 60]
# Needs Google Benchmark (libbenchmark-dev) for the bench targets to be configured. Builds an
# optimised tree if the directory is new.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench-gafit}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target gafit_evaluation_perftest -j 3 >/dev/null
"$build/bin/gafit_evaluation_perftest" "${2:-21}" "${3:-60}"
