#!/usr/bin/env bash
# Fits the example in a fresh directory (ctlp writes its files into the working directory) and
# says at the end where that directory is.
# Usage: examples/ctlp/run.sh [build directory, default build/release] [work directory, new or empty]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../prepare.sh"
prepare_example ctlp "${1:-}" "${2:-}" ctlp ctlp_testmodel
find "$here" -maxdepth 1 -type f ! -name README.md ! -name run.sh -exec cp {} "$work/" \;
cd "$work"
"$build/bin/ctlp" "$build/bin/ctlp_testmodel"
