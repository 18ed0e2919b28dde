#!/usr/bin/env bash
# Measures ctlp's cost per evaluation against a bare posix_spawn and wait of the same model-run
# program (one that only writes its result file), the two timed in alternating batches in one run,
# and prints min, median and max of the ratio.
# Usage: bench/ctlp/evaluation_ratio.sh [build directory [rounds [evaluations per batch]]]
#        (default: build/release, 40 rounds of 25)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
cmake --build "$build" --target ctlp_evaluation_perftest ctlp_nullmodel >/dev/null
"$build/bin/ctlp_evaluation_perftest" "${2:-40}" "${3:-25}"
