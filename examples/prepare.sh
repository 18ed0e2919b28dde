# Sourced by the examples' run.sh scripts.
# prepare_example <example> <build directory or ""> <work directory or ""> <program>...
# Sets `build` (default build/release) after checking that it holds the programs named, and `work`,
# a fresh directory (the one given, new or empty, or a new one under /tmp) that is named on the
# console when the script ends, whatever its end.
prepare_example() {
  local example=$1 build_arg=$2 work_arg=$3; shift 3
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=$(cd "${build_arg:-$root/build/release}" && pwd)
  for program in "$@"; do
    [ -x "$build/bin/$program" ] ||
      { echo "no $build/bin/$program: build the tree first (scripts/test or scripts/demo)" >&2; exit 1; }
  done
  work=$("$root/scripts/fresh-dir" "$example-example" "$work_arg")
  trap 'echo; echo "The files of this run are in $work (rm -r $work removes them)"' EXIT
}
