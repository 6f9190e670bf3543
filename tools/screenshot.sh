#!/usr/bin/env bash
# Makes the README's picture of the window from the real program on an Xvfb
# display, so that the picture stays true: a packed sample is read, decoded
# with 解密, and an expression is evaluated against it.
#
#   tools/screenshot.sh [BUILD_DIR] [PNG]   (defaults: build, docs/window.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
png="${2:-$here/docs/window.png}"
work="$(mktemp -d /tmp/bramble-screenshot.XXXXXX)"
xvfb_pid=""
app_pid=""

say() { echo "screenshot: $*" >&2; }
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { say "$tool is missing (tools/install-deps.sh)"; exit 1; }
done
for program in bramble brambleworkshop; do
  [[ -x "$build/$program" ]] || { say "$build/$program is missing (build it first)"; exit 1; }
done

cat >"$work/sample.js" <<'SAMPLE'
function greet(name) {
  return '你好，' + name + '！';
}
var visitors = ['Ann', 'Bo', 'Cy'].map(greet);
SAMPLE
# The workbench reads files in GB18030 unless UTF8 is ticked.
iconv -f UTF-8 -t GB18030 "$work/sample.js" >"$work/sample-gb18030.js"
"$build/bramble" pack "$work/sample-gb18030.js" >"$work/packed.js"

# A display nobody uses.
number=90
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do
  number=$((number + 1))
done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -e /tmp/.X11-unix/X$number ]] && break
  sleep 0.1
done

export LANG=C.UTF-8
"$build/brambleworkshop" >/dev/null 2>&1 &
app_pid=$!
window="$(xdotool search --sync --onlyvisible --class Vantrel | head -1)"
xdotool windowmove --sync "$window" 0 0 || true
sleep 1

# Places inside the window, from the form's layout at its first size.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }
click 140 20  # the address box
xdotool type --delay 2 "$work/packed.js"
xdotool key Return
sleep 1.5
click 551 319  # 解密
sleep 1.5
click 140 348  # the expression box
xdotool type --delay 20 "visitors.join(' ')"
xdotool key Return
sleep 1.5

mkdir -p "$(dirname "$png")"
import -window "$window" "$png"
say "wrote $png"
