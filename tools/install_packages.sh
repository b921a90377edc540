#!/usr/bin/env bash
# Installs with apt-get the Debian packages that a set of jobs needs and
# this machine lacks; installs nothing when every one is there. The one
# list of what each job needs:
#
#   tools/install_packages.sh JOB...
#
#   build    the program, its tests and the test command of the README
#   package  the packages and their checks
#   windows  kat.exe for 64-bit Windows and its tests under Wine
#   arm64    kat for 64-bit ARM Linux and its tests under qemu
#   fuzz     the fuzz targets (clang and its libFuzzer run-time)
#   bench    the benchmarks
set -euo pipefail

packages_of() {
  case $1 in
    build) echo cmake g++ make libgtest-dev python3 git strace groff-base libmpfr-dev ;;
    package) echo binutils file gzip dpkg-dev groff-base man-db lintian ;;
    windows) echo g++-mingw-w64-x86-64-posix wine wine64 googletest ;;
    arm64) echo g++-aarch64-linux-gnu qemu-user googletest ;;
    fuzz) echo cmake make clang libclang-rt-14-dev ;;
    bench) echo cmake make gcc g++ binutils python3 valgrind hyperfine time mawk libbenchmark-dev ;;
    *) return 1 ;;
  esac
}

[ $# -gt 0 ] || { echo "usage: $0 build|package|windows|arm64|fuzz|bench ..." >&2; exit 2; }
missing=()
for job in "$@"; do
  packages=$(packages_of "$job") || { echo "$0: no job '$job'" >&2; exit 2; }
  for package in $packages; do
    dpkg -s "$package" >/dev/null 2>&1 || [[ " ${missing[*]} " == *" $package "* ]] ||
      missing+=("$package")
  done
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
