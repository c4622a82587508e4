#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Prints Kalvit's version, the one place it is kept: the project version in
# CMakeLists.txt (project(Kalvit VERSION ...)).
#   scripts/version.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(Kalvit VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || { echo "version.sh: no project(Kalvit VERSION ...) in $root/CMakeLists.txt" >&2; exit 1; }
echo "$version"
