#!/usr/bin/env bash
# Fits the example in a fresh directory, prints the results and says where that directory is.
# Usage: examples/gafit/run.sh [build directory, default build/release] [work directory, new or empty]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../prepare.sh"
prepare_example gafit "${1:-}" "${2:-}" gafit gafit_test_model
cp "$here/params.txt" "$here/reference.txt" "$here/stub.cfg" "$work/"
cd "$work"
"$build/bin/gafit" model nmcol cfg params.txt simprg "$build/bin/gafit_test_model" \
  vrc_evol candidate.txt pt_file model_output.txt etalon_file reference.txt \
  seed 2 popsize 12 iter 60 pmut 0.5 pcross 0.5 crosstype mean
echo
echo "value.inv:"; cat value.inv
echo "paramsFound.inv:"; cat paramsFound.inv
