#!/usr/bin/env bash
# Times the translator on generated descriptions of growing size (outside the test suite), the
# sizes interleaved in every round with a bare start of the program on a description without
# blocks. Prints min, median and max of each time and of the growth ratios measured in one round:
# t(10000 blocks) / t(1000 blocks) should stay near 10 for a linear translator.
# Usage: bench/blasm/run_bench.sh [path/to/blasm] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/release/bin/blasm}
rounds=${2:-5}
counts=(0 1000 10000 24999)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${counts[@]}"; do python3 "$here/gen_description.py" "$work/m$n" "$n"; done

declare -A times
for ((r = 0; r < rounds; r++)); do
  for n in "${counts[@]}"; do
    start=$(date +%s.%N)
    (cd "$work/m$n" && "$bin" >/dev/null)
    end=$(date +%s.%N)
    times[$n]+="$(echo "$end - $start" | bc) "
  done
done

stats() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "min %.3f  median %.3f  max %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }'; }
for n in "${counts[@]}"; do printf '%6d blocks: %s s\n' "$n" "$(echo "${times[$n]}" | stats)"; done
ratio() {  # per-round ratio of two sizes' times
  paste <(echo "${times[$1]}" | tr ' ' '\n' | grep .) <(echo "${times[$2]}" | tr ' ' '\n' | grep .) |
    awk '{ print $1 / $2 }' | tr '\n' ' '
}
printf 't(10000)/t(1000):  %s\n' "$(ratio 10000 1000 | stats)"
printf 't(24999)/t(10000): %s (blocks 2.5 times)\n' "$(ratio 24999 10000 | stats)"
printf 't(1000)/bare start: %s\n' "$(ratio 1000 0 | stats)"
(cd "$work/m24999" && /usr/bin/time -f "peak memory at 24999 blocks: %M KB" "$bin" >/dev/null)
