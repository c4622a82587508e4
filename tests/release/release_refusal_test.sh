#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# make release stops at once, before it builds or empties anything, with a
# message that says what to do, when Qt for Windows is not in its cache (an
# empty cache folder here).
#   release_refusal_test.sh SOURCE_DIR
# Exits 77 (skipped) outside a git checkout, where a release is refused first.
set -euo pipefail
src=$(cd "$1" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if [[ $(git -C "$src" rev-parse --show-toplevel 2>/dev/null) != "$src" ]]; then
  echo "not a git checkout: a release is refused before Qt is looked for"
  exit 77
fi
before=$(ls -l --full-time "$src/dist" 2>/dev/null || true)
status=0
KALVIT_CACHE_DIR=$work/cache timeout 120 "$src/scripts/release.sh" 2 >"$work/out" 2>&1 || status=$?
cat "$work/out"
[[ $status -eq 1 ]] || fail "status $status, not 1"
grep -qF "release.sh: Qt for Windows is not built in $work/cache/" "$work/out" || fail "no message naming the cache"
grep -qF "make windows-qt" "$work/out" || fail "the message does not say how to build it"
[[ $(ls -l --full-time "$src/dist" 2>/dev/null || true) == "$before" ]] || fail "dist/ was changed"
