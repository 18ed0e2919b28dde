#!/usr/bin/env bash
# Builds the fuzz targets with clang (build/fuzz) and runs every one of them for the given number
# of seconds, at most JOBS at a time (default 1), on a working corpus seeded from fuzz/corpus.
# Findings (inputs that end in a signal or a sanitizer report) land in build/fuzz/findings; each
# target's log is in build/fuzz/logs. Prints executions, coverage and findings per target and
# exits non-zero when any target found something.
#   usage: fuzz/run.sh SECONDS [JOBS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS] [TARGET...]}
jobs=${2:-1}
shift $(( $# >= 2 ? 2 : 1 ))
# The targets work in a temporary directory of their own, so every path handed to them is absolute.
tree=$PWD/build/fuzz
seeds=$PWD/fuzz/corpus
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(attr_parser_fuzz attr_parser_tables_fuzz free_read_fuzz formatted_read_fuzz templates_fuzz
           ctlp_control_fuzz ctlp_data_fuzz gafit_options_fuzz)
fi

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOOLCHAIN_FUZZ=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"
mkdir -p "$tree/logs" "$tree/findings"

run_target() {
  local t=$1
  mkdir -p "$tree/corpus/$t"
  # -close_fd_mask=3: the code's own console and diagnostic lines are discarded; the fuzzer's
  # and the sanitizers' reports still reach the log.
  "$tree/bin/$t" -max_total_time="$seconds" -close_fd_mask=3 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$tree/findings/$t-" "$tree/corpus/$t" "$seeds/$t" \
    >"$tree/logs/$t.log" 2>&1
}

pids=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  run_target "$t" &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do wait "${pids[$i]}" || status=1; done

printf '%-26s %12s %8s %8s %s\n' target executions cov features findings
for t in "${targets[@]}"; do
  log="$tree/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*$' || echo '?')
  ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*$' || echo '?')
  found=$(find "$tree/findings" -name "$t-*" | wc -l)
  printf '%-26s %12s %8s %8s %s\n' "$t" "$execs" "$cov" "$ft" "$found"
done
exit $status
