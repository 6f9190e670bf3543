#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite;
# then builds everything again with AddressSanitizer and UBSan in
# build-asan/ (CMake option BRAMBLE_SANITIZE) and runs the whole suite there.
# Between the two, the .deb made from build/ is installed into a fresh
# Debian 12 root and started there (tools/check-deb-in-chroot.sh; needs root
# and Debian's mirror).
#   --no-sanitize   the normal run only (quicker, for a change in progress)
#   --no-deb-check  without the .deb check
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=1
deb_check=1
for arg in "$@"; do
  case "$arg" in
    --no-sanitize) sanitize=0 ;;
    --no-deb-check) deb_check=0 ;;
    *) echo "usage: tools/test.sh [--no-sanitize] [--no-deb-check]" >&2; exit 2 ;;
  esac
done
"$here/tools/install-deps.sh"
export LANG="${LANG:-C.UTF-8}"

run_suite() {  # build directory, extra CMake arguments...
  local dir="$1"
  shift
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j "$(nproc)"
  ctest --test-dir "$dir" --output-on-failure -j 2
}

run_suite "$here/build" -DBRAMBLE_SANITIZE=OFF
if [[ $deb_check == 1 ]]; then
  bash "$here/tools/check-deb-in-chroot.sh" "$here/build"
fi
if [[ $sanitize == 1 ]]; then
  run_suite "$here/build-asan" -DBRAMBLE_SANITIZE=ON
fi
