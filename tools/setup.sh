#!/usr/bin/env bash
# Makes a fresh Debian 12 machine ready to build Quillmark: system packages, then libnode (V8)
# unpacked into the user's cache, because installing libnode-dev would fight the machine's Node.js.
# Idempotent: a second run with everything present does no network work.
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(
  cmake ninja-build g++ pkg-config ccache clang libclang-rt-14-dev lld clang-format-14 clang-tidy-14
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6svg6 qt6-qpa-plugins libqscintilla2-qt6-dev
  libpcre2-dev libboost-regex-dev libboost-dev libicu-dev libtinyxml2-dev libx11-dev libxcb1-dev libxtst-dev
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev zlib1g-dev libfuse3-dev fuse3
  fonts-noto-cjk xvfb xauth qt6-translations-l10n
  desktop-file-utils appstream dpkg-dev fakeroot file shellcheck xdg-utils
  libuv1 libc-ares2 libnghttp2-14 libbrotli1 libicu72 libssl3
)

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Downloads are kept once per user, outside any build folder, so every build folder finds them.
cache=${QMK_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmark}
libnode="$cache/libnode"
if [ ! -f "$libnode/.ready" ]; then
  echo "setup: unpacking libnode into $libnode"
  rm -rf "$libnode" && mkdir -p "$libnode/debs"
  (cd "$libnode/debs" && { apt-get download -qq libnode108 libnode-dev 2>/dev/null \
      || { $sudo apt-get update -qq && apt-get download -qq libnode108 libnode-dev; }; })
  for deb in "$libnode"/debs/*.deb; do dpkg-deb -x "$deb" "$libnode/root"; done
  touch "$libnode/.ready"
fi

# Script libraries that `require` loads from the program's folder, from the npm registry. Without a
# registry the build goes on without them: the program runs, a script that includes one fails naming it,
# the tests that need them are skipped, and the next run of this script tries again.
js="$cache/js"
if [ ! -f "$js/sugar.js" ] || [ ! -f "$js/date.js" ]; then
  echo "setup: installing the script libraries into $js"
  # Debian's npm where the machine has none; --no-remove keeps apt from replacing a Node.js it already has.
  if ! command -v npm > /dev/null; then
    install_npm=(apt-get install -y -qq --no-install-recommends --no-remove npm)
    DEBIAN_FRONTEND=noninteractive $sudo "${install_npm[@]}" \
      || { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo "${install_npm[@]}"; } \
      || echo "setup: warning: Debian's npm could not be installed" >&2
  fi
  mkdir -p "$cache/npm" "$js"
  # A registry that does not answer costs a minute at most, not npm's default of several.
  if command -v npm > /dev/null \
      && timeout 300 npm install --prefix "$cache/npm" --no-audit --no-fund --silent --fetch-retries=1 \
        --fetch-retry-mintimeout=2000 --fetch-retry-maxtimeout=10000 --fetch-timeout=30000 \
        sugar@2 datejs@0.0.2; then
    cp "$cache/npm/node_modules/sugar/dist/sugar.js" "$js/sugar.js"
    cp "$cache/npm/node_modules/datejs/lib/date.js" "$js/date.js"
  else
    echo "setup: warning: npm could not fetch sugar and datejs; Quillmark is built without them, scripts" \
      "that include them fail, and the tests that need them are skipped" >&2
  fi
fi
