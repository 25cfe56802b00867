#!/usr/bin/env bash
# Debian packages the browser build and its test need. Kept apart from tools/install-deps.sh
# so the desktop set-up (and CI) does not pull a compiler toolchain and a browser.
set -euo pipefail
packages=(emscripten chromium dpkg-dev tcl python3 nodejs python3-brotli optipng)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A Node from elsewhere on the machine is fine.
if command -v node >/dev/null 2>&1; then
  kept=(); for p in "${missing[@]}"; do [ "$p" = nodejs ] || kept+=("$p"); done; missing=("${kept[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing packages for the browser build: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
