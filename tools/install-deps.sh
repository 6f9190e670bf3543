#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine lacks to build, run and test
# Brambleworkshop: Debian packages first, then the npm packages pinned in
# package-lock.json. Safe to run again: it only installs what is missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-qpa-plugins libqt6test6 qt6-5compat-dev dpkg-dev
  libmozjs-102-dev libcurl4-openssl-dev libicu-dev libjemalloc-dev
  libxcb1-dev libx11-dev
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-utils xdotool imagemagick
  fonts-wqy-microhei
  openssl ca-certificates python3
  file desktop-file-utils appstream debootstrap libjs-moment
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# Node.js with npm: any installed one will do (it only fetches npm packages).
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "install-deps: missing packages: ${missing[*]} (run as root)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The code editor is Scintilla's own Qt widget, built from the source of
# Debian's scite package (Scintilla and Lexilla with it). apt-get source needs
# a deb-src entry for the mirror and suite the machine already installs from.
scite_dir="$here/third_party_src"
if ! compgen -G "$scite_dir/scite-*/scintilla/qt/ScintillaEditBase/ScintillaEditBase.cpp" >/dev/null; then
  if ! apt-cache showsrc scite 2>/dev/null | grep -q '^Package: scite'; then
    if [[ $(id -u) -ne 0 ]]; then
      echo "install-deps: no deb-src entry for apt-get source scite (run as root)" >&2
      exit 1
    fi
    src_list=/etc/apt/sources.list.d/brambleworkshop-deb-src.list
    {
      # deb822 stanzas: the first URI and suite of each plain "deb" entry.
      awk '/^Types:/ {deb = ($0 ~ /(^| )deb( |$)/)}
           deb && /^URIs:/ {uri = $2}
           deb && /^Suites:/ {for (i = 2; i <= NF; i++) print "deb-src " uri " " $i " main"}' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null || true
      # one-line entries
      grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
        sed 's/^deb /deb-src /' || true
    } | grep -E ' [^ ]*/debian/? ' | grep -v security | sort -u \
      >"$src_list.new" || true
    if [[ ! -s "$src_list.new" ]]; then
      echo "install-deps: found no Debian mirror to add a deb-src entry for" >&2
      rm -f "$src_list.new"
      exit 1
    fi
    mv "$src_list.new" "$src_list"
    apt-get update
  fi
  mkdir -p "$scite_dir"
  (cd "$scite_dir" && apt-get source scite)
fi

# The formatter library, the deobfuscator with its bundler, and the tools
# that make test samples come from npm, at the versions package-lock.json
# pins. Install scripts stay off: webcrack's optional native sandbox
# (isolated-vm) is not built, the program brings its own.
# A node_modules that is a link to another clone's is that clone's to keep:
# npm ci would empty the folder it points to.
if [[ -L "$here/node_modules" ]]; then
  echo "install-deps: node_modules links to $(readlink "$here/node_modules"); npm ci left to its clone" >&2
elif [[ ! -f "$here/node_modules/js-beautify/js/lib/beautify.js" ]] ||
   [[ ! -f "$here/node_modules/webcrack/package.json" ]] ||
   [[ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]]; then
  (cd "$here" && npm ci --ignore-scripts --no-audit --no-fund)
fi
