#!/usr/bin/env bash
# Fits the example in a fresh directory (ctlp writes its files into the working directory) and
# says at the end where that directory is.
# Usage: examples/ctlp/run.sh [build directory, default build/release] [work directory, new or empty]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
for program in ctlp ctlp_testmodel; do
  [ -x "$build/bin/$program" ] || { echo "no $build/bin/$program: build the tree first (scripts/test or scripts/demo)" >&2; exit 1; }
done
work=$("$here/../../scripts/fresh-dir" ctlp-example "${2:-}")
trap 'echo; echo "The files of this run are in $work (rm -r $work removes them)"' EXIT
find "$here" -maxdepth 1 -type f ! -name README.md ! -name run.sh -exec cp {} "$work/" \;
cd "$work"
"$build/bin/ctlp" "$build/bin/ctlp_testmodel"
