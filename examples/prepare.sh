# Sourced by the examples' run.sh scripts.
# prepare_example <example> <build directory or ""> <work directory or ""> <program>...
# Sets `build` (default build/release) after checking that it holds the programs named, and `work`,
# a fresh directory (the one given, new or empty, or a new one under $TMPDIR, else /tmp) that is
# named on the console when the script ends, whatever its end.
prepare_example() {
  local example=$1 build_arg=$2 work_arg=$3; shift 3
  local root dir
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  dir=${build_arg:-$root/build/release}
  # A wrong first argument (a work directory, a misspelt path) or a tree not built yet is named
  # here with what to pass, before anything is created. A program that is there but cannot be run
  # is told as such: looking for it in another directory would not help.
  for program in "$@"; do
    if [ ! -f "$dir/bin/$program" ]; then
      echo "examples/$example/run.sh: no $program in $dir/bin; pass the build directory" \
        "(default build/release) as the first argument, or build the tree first (scripts/demo or scripts/test)" >&2
      exit 1
    fi
    if [ ! -x "$dir/bin/$program" ]; then
      echo "examples/$example/run.sh: $dir/bin/$program is not runnable (no run permission);" \
        "give it back with chmod +x, or build the tree again (scripts/demo or scripts/test)" >&2
      exit 1
    fi
  done
  build=$(cd "$dir" && pwd)
  work=$("$root/scripts/fresh-dir" "$example-example" "$work_arg")
  # The command is quoted for the shell, so that it can be pasted even when the path holds a blank.
  trap 'echo; echo "The files of this run are in $work (rm -r $(printf %q "$work") removes them)"' EXIT
}
