#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts Kalvit on a headless Weston compositor and reads what it tells the
# compositor (WAYLAND_DEBUG=client): the title is exactly the caption, with no
# display name appended, the app id is the desktop entry's, the window gets a
# buffer, and SIGTERM ends the program cleanly (status 0).
#   wayland_start_test.sh PROGRAM APP_ID
set -euo pipefail
program=$1
app_id=$2
caption='华氏与摄氏换算 V1.0'
runtime=$(mktemp -d)
chmod 700 "$runtime"
compositor=
client=
cleanup() {
  [[ -z $client ]] || kill -KILL "$client" 2>/dev/null || true
  [[ -z $compositor ]] || kill "$compositor" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  grep -v '^\[' "$runtime/client.log" >&2 || true
  exit 1
}
export XDG_RUNTIME_DIR=$runtime LC_ALL=C.UTF-8
unset DISPLAY
socket=kalvit-test
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 >"$runtime/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 600); do [[ -S $runtime/$socket ]] && break; sleep 0.05; done
[[ -S $runtime/$socket ]] || { cat "$runtime/weston.log" >&2; fail "weston did not start"; }

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" 2>"$runtime/client.log" &
client=$!
# Shown: a buffer attached to a surface after the toplevel was configured.
shown() { awk '/xdg_toplevel@[0-9]+\.configure/ {c=1} c && /wl_surface@[0-9]+\.attach\(wl_buffer/ {found=1} END {exit !found}' "$runtime/client.log"; }
for _ in $(seq 600); do shown && break; kill -0 "$client" 2>/dev/null || break; sleep 0.05; done
shown || fail "the window was not shown within 30 s"

mapfile -t titles < <(grep -o 'xdg_toplevel@[0-9]*\.set_title(".*")' "$runtime/client.log" | sed 's/^[^"]*"//; s/")$//')
mapfile -t app_ids < <(grep -o 'xdg_toplevel@[0-9]*\.set_app_id(".*")' "$runtime/client.log" | sed 's/^[^"]*"//; s/")$//')
[[ ${#titles[@]} -ge 1 ]] || fail "no xdg_toplevel.set_title"
for title in "${titles[@]}"; do
  [[ $title == "$caption" ]] || fail "title sent: '$title', want '$caption'"
done
[[ ${#app_ids[@]} -ge 1 ]] || fail "no xdg_toplevel.set_app_id"
for id in "${app_ids[@]}"; do
  [[ $id == "$app_id" ]] || fail "app id sent: '$id', want '$app_id'"
done

kill -TERM "$client"
status=0
for _ in $(seq 600); do kill -0 "$client" 2>/dev/null || break; sleep 0.05; done
kill -0 "$client" 2>/dev/null && fail "still running 30 s after SIGTERM"
wait "$client" || status=$?
client=
[[ $status -eq 0 ]] || fail "exit status $status after SIGTERM"
grep -q 'xdg_toplevel@[0-9]*\.destroy()' "$runtime/client.log" || fail "the window was not destroyed on the way out"
echo "Wayland: title '${titles[0]}', app id '${app_ids[0]}', clean exit"
