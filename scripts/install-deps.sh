#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the missing Debian packages of the lists named:
#   scripts/install-deps.sh [run] [test]
#   run   scripts/packages-run.txt: building and running the program (make run)
#   test  scripts/packages.txt: testing, benchmarks, fuzzers, the package, cross runs
# No name means both. Quick when everything is present; as root it uses
# apt-get, otherwise it prints the command.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=()
for name in "${@:-run test}"; do
  for word in $name; do
    case $word in
      run) lists+=("$here/packages-run.txt") ;;
      test) lists+=("$here/packages.txt") ;;
      *) echo "install-deps.sh: unknown list '$word' (run, test)" >&2; exit 2 ;;
    esac
  done
done
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null || true)
  [[ $status == ii* ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Package lists only: the translated descriptions are not needed to install.
apt-get -o DPkg::Lock::Timeout=600 -o Acquire::Languages=none update -qq
# man-db rebuilds its whole index of manual pages after an install that brings
# some (many seconds for a couple of hundred packages). It is switched off for
# this install only, and put back as it was even when the install fails; man
# finds the new pages without the index, and man-db's daily run adds them.
man_flag=/var/lib/man-db/auto-update
if [[ -e $man_flag ]]; then
  mv "$man_flag" "$man_flag.kalvit-install"
  trap 'mv -f "$man_flag.kalvit-install" "$man_flag"' EXIT
  trap 'exit 130' INT TERM
fi
# Unpacking without a sync after every file: on a new machine dpkg spends most
# of its time in fsync for a few thousand small files (Qt's headers, CMake's
# modules); a crash during the install means running it again.
apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Options::=--force-unsafe-io \
  install -y -qq --no-install-recommends "${missing[@]}"
