#!/usr/bin/env bash
# Times cofill, mezur and ordix on generated inputs at the sizes their tables hold:
#   bench/tools/run.sh [BIN_DIR [REPEATS]]      (default: build/release/bin, 15)
# cofill: 149,999 constants (150,000 lines with the terminator), 999 name-synonym groups, 300
# override records; mezur: 100,000 constants in 50,000 blocks of every type code; ordix: 500,000
# entries over 4,999 rows and columns. Then cofill again, as a ratio against a copy of its
# constants file timed in the same loop (min, median, max over REPEATS pairs).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:-$here/../../build/release/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  local tool=$1; shift
  python3 "$here/generate.py" "$tool" "$work/$tool" "$@"
  local start end
  start=$(date +%s.%N)
  (cd "$work/$tool" && "$bin/$tool" >/dev/null) || { echo "$tool failed" >&2; exit 1; }
  end=$(date +%s.%N)
  printf '%-7s %8.3f s\n' "$tool" "$(echo "$end - $start" | bc)"
}

run cofill
run mezur
run ordix

python3 "$here/generate.py" cofill "$work/cofill-ratio"
python3 "$here/ratio.py" "$bin/cofill" "$work/cofill-ratio" const.dat "${2:-15}"
