#!/usr/bin/env bash
# Installs the .deb made from a build into a fresh, minimal Debian 12 root
# (debootstrap) with apt, as a user would, and checks that the programs work
# there: `bramble --version` and a format, a Chinese font, and the
# workbench's window on an Xvfb display of this machine. Needs root, the
# network to Debian's mirror and a few minutes; the root is removed after.
#
#   tools/check-deb-in-chroot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
work="$(mktemp -d /var/tmp/bramble-deb-check.XXXXXX)"
root="$work/root"
xvfb_pid=""
app_pid=""

say() { echo "check-deb-in-chroot: $*" >&2; }
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  local busy=0
  for mounted in "$root/tmp/.X11-unix" "$root/proc"; do
    if mountpoint -q "$mounted" 2>/dev/null; then umount "$mounted" || busy=1; fi
  done
  # Never delete through a mount that is still there (the X11 sockets).
  if ((busy)); then say "left $work: could not unmount"; else rm -rf "$work"; fi
}
trap cleanup EXIT

for tool in debootstrap cpack dpkg-deb Xvfb xwininfo; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/install-deps.sh)"; exit 1; }
done

say "making the package"
(cd "$build" && cpack -B "$work/deb" >/dev/null)
deb="$(ls "$work"/deb/*.deb)"
version="$(dpkg-deb -f "$deb" Version)"

say "making a minimal Debian 12 root"
debootstrap --variant=minbase bookworm "$root" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"

say "installing $(basename "$deb") with apt"
chroot "$root" env DEBIAN_FRONTEND=noninteractive bash -c \
  "apt-get update -q && apt-get install -y -q /tmp/$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log"; exit 1; }
say "$(grep -o '[0-9]* newly installed' "$work/apt.log") packages"

in_root() { chroot "$root" env LANG=C.UTF-8 "$@"; }
got="$(in_root bramble --version)"
[[ "$got" == "bramble $version" ]] || { say "bramble --version gave: $got"; exit 1; }
got="$(printf 'if(a){b()}' | in_root bramble format)"
[[ "$got" == $'if (a) {\n    b()\n}' ]] || { say "bramble format gave: $got"; exit 1; }
[[ -n "$(in_root fc-list :lang=zh family)" ]] || { say "no Chinese font"; exit 1; }

say "starting the workbench on an Xvfb display"
display=90
while [[ -e "/tmp/.X11-unix/X$display" || -e "/tmp/.X$display-lock" ]]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
# On a busy machine Xvfb can take many seconds before it takes clients; the
# workbench is started only once a client outside the root got an answer
# through the socket file that the root will see.
xvfb_answers() {
  [[ -S "/tmp/.X11-unix/X$display" ]] && DISPLAY=":$display" xwininfo -root >/dev/null 2>&1
}
for _ in $(seq 1200); do
  xvfb_answers && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log"; say "Xvfb ended"; exit 1; }
  sleep 0.1
done
xvfb_answers || { cat "$work/xvfb.log"; say "Xvfb :$display took no client in 120 s"; exit 1; }
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
chroot "$root" env LANG=C.UTF-8 DISPLAY=":$display" brambleworkshop \
  >"$work/app.log" 2>&1 &
app_pid=$!
caption="Brambleworkshop $version   By:Zelv No.01"
for _ in $(seq 600); do
  DISPLAY=":$display" xwininfo -root -tree 2>/dev/null | grep -qF "\"$caption\"" && break
  kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; say "the workbench ended"; exit 1; }
  sleep 0.1
done
DISPLAY=":$display" xwininfo -root -tree | grep -qF "\"$caption\"" ||
  { cat "$work/app.log"; say "no window captioned \"$caption\""; exit 1; }
say "passed: the package installs, bramble runs, the window \"$caption\" is shown"
