#!/usr/bin/env bash
# Regenerates every clip under content/audio/. Outputs are byte-reproducible,
# so a rerun with unchanged recipes leaves git clean.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
/usr/bin/python3 "$here/gen_voice.py"
/usr/bin/python3 "$here/gen_sfx.py"
/usr/bin/python3 "$here/gen_music.py"
du -sh "$here/../../content/audio"
