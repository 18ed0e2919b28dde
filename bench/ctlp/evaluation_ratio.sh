#!/usr/bin/env bash
# Measures ctlp's cost per evaluation against a bare start-and-wait of the same model-run
# program (one that only writes its result file) and prints the ratio.
# Usage: bench/ctlp/evaluation_ratio.sh [build directory]   (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target ctlp_evaluation_perftest ctlp_nullmodel >/dev/null
"$build/bin/ctlp_evaluation_perftest" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"/ { gsub(/"/, "", $1); t[$1] = $4 }
    END {
      bare = t["BM_BareStartAndWait/min_time:2.000/real_time_median"]
      eval = t["BM_Evaluation/min_time:2.000/real_time_median"]
      own = t["BM_EvaluationWithoutModelRun/min_time:1.000/real_time_median"]
      printf "bare start-and-wait: %.0f us\nevaluation:          %.0f us\n", bare / 1000, eval / 1000
      printf "own work alone:      %.0f us\nratio evaluation / bare start: %.2f\n", own / 1000, eval / bare
    }'
