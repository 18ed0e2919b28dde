#!/usr/bin/env bash
# Fits the example in a fresh directory, prints the results and says where that directory is.
# Usage: examples/gafit/run.sh [build directory, default build/release] [work directory, new or empty]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
for program in gafit gafit_test_model; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build the tree first (scripts/test or scripts/demo)" >&2; exit 1; }
done
work=$("$here/../../scripts/fresh-dir" gafit-example "${2:-}")
trap 'echo; echo "The files of this run are in $work (rm -r $work removes them)"' EXIT
cp "$here/params.txt" "$here/reference.txt" "$here/stub.cfg" "$work/"
cd "$work"
"$build/bin/gafit" model nmcol cfg params.txt simprg "$build/bin/gafit_test_model" \
  vrc_evol candidate.txt pt_file model_output.txt etalon_file reference.txt \
  seed 2 popsize 12 iter 60 pmut 0.5 pcross 0.5 crosstype mean
echo
echo "value.inv:"; cat value.inv
echo "paramsFound.inv:"; cat paramsFound.inv
