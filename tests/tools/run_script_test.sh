#!/usr/bin/env bash
# Runs ./run in a copy of the tree with a fake tools/setup.sh and a fake program, and checks that a
# missing display is said before anything is installed or built, and that only the app is built.
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0
check() {  # name, condition (evaluated)
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}
mkdir -p "$work/tools" "$work/build/dev/app"
cp "$1/run" "$work/run"
printf '#!%s\necho "setup $*" >> "%s/calls"\n' "$BASH" "$work" > "$work/tools/setup.sh"
printf '#!%s\necho "slate $*" >> "%s/calls"\n' "$BASH" "$work" > "$work/build/dev/app/slate"
chmod +x "$work/run" "$work/tools/setup.sh" "$work/build/dev/app/slate"

out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/run" 2>&1)"; rc=$?
check "no display: exits 1" '[ $rc -eq 1 ]'
check "no display: says how to get one" '[[ "$out" == *"xvfb-run"* && "$out" == *"--headless"* ]]'
check "no display: nothing installed or built" '[ ! -f "$work/calls" ]'

rm -f "$work/calls"
env -u WAYLAND_DISPLAY DISPLAY=:99 "$work/run" --scene Start >/dev/null 2>&1; rc=$?
check "display: runs" '[ $rc -eq 0 ]'
check "display: builds only the app" 'grep -qx "setup dev slate" "$work/calls"'
check "display: the program gets the arguments" 'grep -qx "slate --scene Start" "$work/calls"'

rm -f "$work/calls"
env -u DISPLAY -u WAYLAND_DISPLAY "$work/run" --headless --frames 1 >/dev/null 2>&1; rc=$?
check "headless needs no display" '[ $rc -eq 0 ] && grep -qx "slate --headless --frames 1" "$work/calls"'
exit $fails
