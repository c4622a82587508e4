#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows program under wine in a private wine prefix:
#   wine-run.sh PREFIX PROGRAM [ARG]...
# The prefix is made on first use (wineboot, about 20 s) with Mono and Gecko
# switched off, Windows 10 as the version wine reports, and the dialog fonts
# mapped to fonts this machine has, so every run starts from the same state.
# Exit status and standard streams are the program's.
#
# Nothing is written outside the prefix: wine's menu builder, which turns
# Start-menu entries into desktop files and icons, is off, and wine sees a home
# folder inside the prefix (its user folders link to the home folder's Desktop
# and Documents), so the caller's home folder is left as it was.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME=$prefix.home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
# The 64-bit loader directly: Debian's wine wrapper asks for wine32 otherwise.
wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=wine

ready=$prefix/.kalvit-ready-3  # a prefix made before the private home folder or Windows 10 is made again
if [[ ! -f $ready ]]; then
  mkdir -p "$(dirname "$prefix")"
  exec 9> "$prefix.lock"
  flock 9
  if [[ ! -f $ready ]]; then
    rm -rf "$prefix" "$HOME"
    mkdir -p "$HOME"
    DISPLAY='' "$wine" wineboot -i > /dev/null 2>&1
    # wine's own default is Windows 7; Kalvit is made for Windows 10 and 11.
    "$wine" reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f > /dev/null 2>&1
    # Qt's default dialog font has no face in wine's own set: name ones that exist.
    for face in "MS Shell Dlg" "MS Shell Dlg 2"; do
      "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v "$face" /t REG_SZ /d "Liberation Sans" /f > /dev/null 2>&1
    done
    "${wine%/*}/wineserver64" -w 2>/dev/null || wineserver -w
    touch "$ready"
  fi
  exec 9>&-
fi
# wine's server and its system processes (services, explorer) outlive the
# program: started here without the caller's streams, they hold none of the
# program's pipes open, so a caller reading its output to the end is not kept
# waiting for them. The server stays 30 s after its last program.
wineserver=${wine%/*}/wineserver64
[[ -x $wineserver ]] || wineserver=wineserver
if "$wineserver" -p30 < /dev/null > /dev/null 2>&1; then
  "$wine" cmd /c exit < /dev/null > /dev/null 2>&1 || true
fi
exec "$wine" "$@"
