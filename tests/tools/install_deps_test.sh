#!/usr/bin/env bash
# Runs tools/install-deps.sh against fake dpkg-query/apt-get/id/sudo in a private PATH and checks
# what it would do on a fresh machine: wait for a held dpkg lock, explain what to run when it
# cannot become root, and ask for nothing when everything is there.
set -uo pipefail
script="$1/tools/install-deps.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fails=0

# $1: "installed" or "missing"; $2: uid; $3: "sudo" or "nosudo"
make_bin() {
  local bin="$work/bin-$1-$2-$3"
  mkdir -p "$bin"
  for t in grep cat; do ln -sf "$(command -v $t)" "$bin/$t"; done
  printf '#!%s\n[ "$1" = -u ] && echo %s || echo fake\n' "$BASH" "$2" > "$bin/id"
  if [ "$1" = installed ]; then
    printf '#!%s\necho "install ok installed"\n' "$BASH" > "$bin/dpkg-query"
  else
    printf '#!%s\nexit 1\n' "$BASH" > "$bin/dpkg-query"
  fi
  printf '#!%s\necho "apt-get $*" >> "%s/calls"\n' "$BASH" "$bin" > "$bin/apt-get"
  [ "$3" = sudo ] && printf '#!%s\necho "sudo" >> "%s/calls"; exec "$@"\n' "$BASH" "$bin" > "$bin/sudo"
  chmod +x "$bin"/*
  echo "$bin"
}

check() {  # name, condition (evaluated)
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}

bin="$(make_bin missing 1000 nosudo)"
out="$(PATH="$bin" "$BASH" "$script" 2>&1)"; rc=$?
check "no root, no sudo: exits 1" '[ $rc -eq 1 ]'
check "no root, no sudo: says what to run as root" '[[ "$out" == *"su -c"* && "$out" == *"python3"* ]]'
check "no root, no sudo: apt is never tried" '[ ! -f "$bin/calls" ]'

bin="$(make_bin missing 0 nosudo)"
PATH="$bin" "$BASH" "$script" >/dev/null 2>&1; rc=$?
check "root: installs" '[ $rc -eq 0 ]'
check "root: update waits for the dpkg lock" 'grep -q "DPkg::Lock::Timeout=.* update" "$bin/calls"'
check "root: install waits for the dpkg lock" 'grep -q "DPkg::Lock::Timeout=.* install" "$bin/calls"'
check "root: python3 is named" 'grep -q " python3 " "$bin/calls"'

bin="$(make_bin missing 1000 sudo)"
PATH="$bin" "$BASH" "$script" >/dev/null 2>&1; rc=$?
check "user with sudo: goes through sudo" '[ $rc -eq 0 ] && grep -q "^sudo" "$bin/calls"'

bin="$(make_bin installed 1000 nosudo)"
PATH="$bin" "$BASH" "$script" >/dev/null 2>&1; rc=$?
check "nothing missing: nothing asked" '[ $rc -eq 0 ] && [ ! -f "$bin/calls" ]'

exit $fails
