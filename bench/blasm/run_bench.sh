#!/usr/bin/env bash
# Times the translator on generated descriptions of growing size (outside the test suite).
# Usage: bench/blasm/run_bench.sh [path/to/blasm] [block counts...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/release/bin/blasm}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 24999)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${counts[@]}"; do
  dir="$work/m$n"
  python3 "$here/gen_description.py" "$dir" "$n"
  start=$(date +%s.%N)
  (cd "$dir" && "$bin" >/dev/null)
  end=$(date +%s.%N)
  genes=$(($(wc -l <"$dir/genes.lst") - 1))
  printf '%6d blocks, %7d gene lines: %.2f s\n' "$n" "$genes" "$(echo "$end - $start" | bc)"
done
