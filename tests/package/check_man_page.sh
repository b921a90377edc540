#!/usr/bin/env bash
# The configured manual page: no placeholder left, its header names the
# version, and groff renders it without a warning (-ww: every warning).
# Exit 77 (a skip for ctest) only when groff is not installed, and then
# only outside CI (CI=true).
# Usage: check_man_page.sh PAGE VERSION
set -euo pipefail
page=$1
version=$2

if ! command -v groff >/dev/null 2>&1; then
  if [ "${CI:-}" = true ]; then
    echo "FAIL: groff is not installed; CI installs groff-base and never skips this check"
    exit 1
  fi
  echo "SKIPPED: groff is not installed (Debian package groff-base)"
  exit 77
fi

status=0
if grep -n '@[A-Za-z_]*@' "$page"; then
  echo "FAIL: placeholders left in $page"
  status=1
fi
if ! head -n 1 "$page" | grep -q "^\.TH KAT 1 \"[0-9-]*\" \"kat ${version//./\\.}\" "; then
  echo "FAIL: the header of $page does not name kat $version: $(head -n 1 "$page")"
  status=1
fi
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:"
  echo "$warnings"
  status=1
fi
rendered=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
if ! grep -q "^kat $version  " <<<"$rendered"; then
  echo "FAIL: the rendered page's footer does not name kat $version"
  status=1
fi
[ $status -eq 0 ] && echo "manual page $page renders without warnings, kat $version"
exit $status
