#!/usr/bin/env bash
# Regenerates content/cards, content/pictures and content/fonts.
# Usage: tools/art/gen_all.sh [SHEET_DIR]   (SHEET_DIR: also write contact sheets there)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
sheet=()
if [ $# -ge 1 ]; then sheet=(--sheet "$1"); fi
/usr/bin/python3 "$here/gen_cards.py" "${sheet[@]}"
/usr/bin/python3 "$here/gen_pictures.py" "${sheet[@]}"
/usr/bin/python3 "$here/copy_fonts.py"
du -sh "$here/../../content/cards" "$here/../../content/pictures" "$here/../../content/fonts"
