# Sourced by the benchmark scripts: the tools, the build and small helpers.
# The caller sets root (the repository), build (the build directory) and
# work (its folder inside the build directory for logs and data).

# Installs what a fresh machine lacks, configures the build directory
# (RelWithDebInfo, with the benchmarks, without the tests; the same for
# every script, so that they share it) and builds the given targets.
build_targets() {
  "$root/tools/install_packages.sh" bench
  mkdir -p "$build" "$work"
  quietly configure cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAT_BUILD_BENCHMARKS=ON -DKAT_BUILD_TESTS=OFF
  quietly build cmake --build "$build" -j2 --target "$@"
  if grep -q 'warning:' "$work/build.log"; then
    grep 'warning:' "$work/build.log" >&2
    echo "the build printed warnings (see $work/build.log)" >&2
  fi
}

quietly() {  # quietly LOG COMMAND...: runs a command with its output in a log, shown only on failure
  local log=$work/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "failed: $*" >&2
    exit 1
  fi
}

machine() {  # the CPUs and their model
  echo "$(nproc) CPUs, $(lscpu | awk -F': *' '/^Model name/ { print $2; exit }')"
}
