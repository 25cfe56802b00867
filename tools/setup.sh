#!/usr/bin/env bash
# Shared set-up for ./run and ./test: packages, then configure and build one preset.
#   tools/setup.sh [PRESET] [TARGET...]   no target: everything of the preset
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-dev}"
shift || true
"$here/tools/install-deps.sh"
cd "$here"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
jobs="${SLATE_JOBS:-$(nproc)}"
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
