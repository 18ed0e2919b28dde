#!/usr/bin/env bash
# Measures the fitter's own work per evaluation (candidate file, fork, exec, wait, reading the
# output) against a bare start-and-wait of the same model-run program, and prints the ratio.
# Usage: bench/gafit/run_evaluation_bench.sh [build directory, default build-bench-gafit]
# Needs Google Benchmark (libbenchmark-dev). Builds an optimised tree if the directory is new.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench-gafit}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target gafit_evaluation_perftest -j "$(nproc)" >/dev/null
"$build/bin/gafit_evaluation_perftest" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_min_time=2
