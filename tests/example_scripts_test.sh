#!/usr/bin/env bash
# The examples' run.sh scripts given a build directory without their programs: one line naming the
# program, the directory and what to pass, status 1, nothing created; a program there without its
# run bit is named as not runnable; given a directory that holds the programs, the script runs
# them in a fresh work directory.
# Usage: tests/example_scripts_test.sh   (run by CTest)
set -uo pipefail
# The scripts' messages are compared byte for byte: run them in the C locale, which every machine
# has (bash itself warns on standard error when the user's locale is not installed).
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/example-scripts-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# The test runs stand-in programs it writes there: where that file system may not run programs
# (mounted noexec), it works in the build tree's scratch directory instead, as the other tests do.
printf '#!/bin/sh\n' >"$scratch/probe" && chmod +x "$scratch/probe"
if ! "$scratch/probe" 2>/dev/null; then
  rm -rf "$scratch"
  mkdir -p "$TOOLCHAIN_TEST_SCRATCH_FALLBACK"
  scratch=$(mktemp -d "$TOOLCHAIN_TEST_SCRATCH_FALLBACK/example-scripts-test.XXXXXX")
fi
rm -f "$scratch/probe"
scratch=$(cd "$scratch" && pwd -P)  # canonical, as a program names its working directory
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect_refused <example> <first program> <build directory argument> [the line it must say]
expect_refused() {
  local example=$1 program=$2 dir=$3 status=0
  "$root/examples/$example/run.sh" "$dir" "$scratch/work" >"$scratch/out" 2>"$scratch/err" || status=$?
  local want=${4:-"examples/$example/run.sh: no $program in $dir/bin; pass the build directory (default build/release) as the first argument, or build the tree first (scripts/demo or scripts/test)"}
  [ "$status" -eq 1 ] || fail "$example with '$dir': status $status, not 1"
  [ "$(cat "$scratch/err")" = "$want" ] || fail "$example with '$dir': standard error was: $(cat "$scratch/err")"
  [ ! -s "$scratch/out" ] || fail "$example with '$dir': standard output was: $(cat "$scratch/out")"
  [ ! -e "$scratch/work" ] || fail "$example with '$dir': the work directory was created"
  rm -rf "$scratch/work"
}

# A build directory whose bin/ holds stand-ins that say how they were called.
fake_build() {
  local dir=$1 name; shift
  mkdir -p "$dir/bin"
  for name in "$@"; do
    printf '#!/bin/sh\necho "%s ran"\n' "$name" >"$dir/bin/$name"
    chmod +x "$dir/bin/$name"
  done
}

for case in "ctlp ctlp ctlp_testmodel" "gafit gafit gafit_test_model"; do
  read -r example program model <<<"$case"
  expect_refused "$example" "$program" "$scratch/missing"            # no such directory
  mkdir -p "$scratch/empty"
  expect_refused "$example" "$program" "$scratch/empty"              # a directory, not a build tree
  fake_build "$scratch/half-$example" "$program"
  expect_refused "$example" "$model" "$scratch/half-$example"        # the model-run program missing
  # A program without its run bit is there: the script says it cannot be run, not that it is missing.
  for missing_bit in "$program" "$model"; do
    fake_build "$scratch/noexec-$example" "$program" "$model"
    chmod -x "$scratch/noexec-$example/bin/$missing_bit"
    expect_refused "$example" "$missing_bit" "$scratch/noexec-$example" \
      "examples/$example/run.sh: $scratch/noexec-$example/bin/$missing_bit is not runnable (no run permission); give it back with chmod +x, or build the tree again (scripts/demo or scripts/test)"
  done

  fake_build "$scratch/build-$example" "$program" "$model"
  status=0
  "$root/examples/$example/run.sh" "$scratch/build-$example" "$scratch/work" >"$scratch/out" 2>&1 || status=$?
  grep -q "^$program ran$" "$scratch/out" || fail "$example with a build directory: its program did not run: $(cat "$scratch/out")"
  grep -q "The files of this run are in $scratch/work" "$scratch/out" ||
    fail "$example with a build directory: the work directory is not named"
  rm -rf "$scratch/work"
done

[ "$failures" -eq 0 ] && echo "example scripts: all cases passed"
exit $((failures > 0))
