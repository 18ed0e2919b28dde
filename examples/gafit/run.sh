#!/usr/bin/env bash
# Fits the example in a fresh temporary directory and prints the results.
# Usage: examples/gafit/run.sh [build directory, default build/release]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
work=$(mktemp -d /tmp/gafit-example.XXXXXX)
cp "$here/params.txt" "$here/reference.txt" "$here/stub.cfg" "$work/"
cd "$work"
"$build/bin/gafit" model nmcol cfg params.txt simprg "$build/bin/gafit_test_model" \
  vrc_evol candidate.txt pt_file model_output.txt etalon_file reference.txt \
  seed 2 popsize 12 iter 60 pmut 0.5 pcross 0.5 crosstype mean
echo
echo "Results in $work:"
echo "value.inv:"; cat value.inv
echo "paramsFound.inv:"; cat paramsFound.inv
