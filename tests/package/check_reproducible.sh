#!/usr/bin/env bash
# Two builds of the commit at HEAD, cloned into two different folders, must
# give the same kat, Debian package and archive, byte for byte.
# SOURCE_DATE_EPOCH is taken from the last commit unless it is set.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
: "${SOURCE_DATE_EPOCH:=$(git -C "$repo" log -1 --format=%ct)}"
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Folders of different names and depths, and build folders of different names.
trees=("$work/one" "$work/second/clone-of-kat")
builds=(build out)
for i in 0 1; do
  tree=${trees[$i]}
  build=$tree/${builds[$i]}
  git clone --quiet --no-checkout "$repo" "$tree"
  git -C "$tree" checkout --quiet --detach "$commit"
  cmake -S "$tree" -B "$build" -DKAT_BUILD_TESTS=OFF -DKAT_WERROR=ON >/dev/null
  cmake --build "$build" -j2 >/dev/null
  (cd "$build" && cpack >/dev/null)
done

first=${trees[0]}/${builds[0]}
second=${trees[1]}/${builds[1]}
shopt -s nullglob
debs=("$first"/*.deb)
archives=("$first"/*.tar.gz)
if [ ${#debs[@]} -ne 1 ] || [ ${#archives[@]} -ne 1 ]; then
  echo "expected one .deb and one .tar.gz in $first" >&2
  exit 1
fi
status=0
for file in kat "${debs[0]##*/}" "${archives[0]##*/}"; do
  if cmp "$first/$file" "$second/$file"; then
    echo "same: $file ($(stat -c %s "$first/$file") bytes)"
  else
    echo "DIFFERENT: $file"
    status=1
  fi
done
exit $status
