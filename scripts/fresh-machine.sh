#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Times a make target as a newcomer would meet it: a fresh clone of this
# repository's last commit in a fresh Debian 12 system (debootstrap), where
# none of the project's packages are installed.
#   scripts/fresh-machine.sh WORK_DIR TARGET [MAKE_ARG]...
# WORK_DIR keeps a pristine system (WORK_DIR/base, made once, with git and make
# added: a newcomer needs them to clone and to type make) and a copy of it per
# target (WORK_DIR/run-TARGET), replaced each time. Needs root and debootstrap.
set -euo pipefail
work=${1:?usage: fresh-machine.sh WORK_DIR TARGET [MAKE_ARG]...}
target=${2:?usage: fresh-machine.sh WORK_DIR TARGET [MAKE_ARG]...}
shift 2
repo=$(cd "$(dirname "$0")/.." && pwd)
mirror=${KALVIT_DEBIAN_MIRROR:-http://deb.debian.org/debian}
base=$work/base
run=$work/run-$target

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" || umount -l "${mounted[i]}"; done
  mounted=()
}
trap unmount_all EXIT
bind() { mkdir -p "$2"; mount --bind "$1" "$2"; mounted+=("$2"); }
in_root() { env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM=dumb chroot "$@"; }

if [[ ! -f $base/.ready ]]; then
  rm -rf "$base"
  debootstrap bookworm "$base" "$mirror"
  cp /etc/resolv.conf "$base/etc/resolv.conf"
  bind /proc "$base/proc"
  in_root "$base" apt-get install -y -qq --no-install-recommends git make
  in_root "$base" apt-get clean
  unmount_all
  touch "$base/.ready"
fi

rm -rf "$run"
cp -a "$base" "$run"
cp /etc/resolv.conf "$run/etc/resolv.conf"
bind /proc "$run/proc"
bind /sys "$run/sys"
bind /dev "$run/dev"
bind /dev/pts "$run/dev/pts"
# The clone is made outside (a worktree's history lives elsewhere), from the last commit.
git clone -q --no-hardlinks "$repo" "$run/root/kalvit"
echo "fresh-machine: make $target $* in a fresh Debian 12 system"
start=$(date +%s)
status=0
# Each line with the seconds since the start, to see where the time goes.
stamp() { while IFS= read -r line; do printf '%4d s  %s\n' $(($(date +%s) - start)) "$line"; done; }
in_root "$run" make -C /root/kalvit "$target" "$@" > >(stamp) 2>&1 || status=$?
end=$(date +%s)
echo "fresh-machine: make $target took $((end - start)) s (exit status $status)"
exit "$status"
