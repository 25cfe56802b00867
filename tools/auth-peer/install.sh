#!/usr/bin/env bash
# Installs the pinned Authentication emulator (firebase-tools) into node_modules/ here, but
# only when it is missing or older than package-lock.json. Install scripts stay off: they
# would only build an optional native module for another emulator and fetch binaries.
#
# A missing node/npm or a failed download is reported and leaves the emulator tests to
# fail with that reason; it does not stop the rest of the test suite.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
stamp="$here/node_modules/.slate-lock-sha256"

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "auth-peer: node and npm are needed for the sign-in emulator (tools/install-deps.sh installs them)." >&2
  exit 0
fi
if ! node --version >/dev/null 2>&1; then
  echo "auth-peer: 'node --version' fails on this machine; the sign-in emulator cannot run." >&2
  exit 0
fi

want="$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] &&
   [ -f "$here/node_modules/firebase-tools/lib/bin/firebase.js" ]; then
  exit 0
fi

echo "auth-peer: installing the pinned firebase-tools (npm ci, about 20 s and 240 MB) ..."
cd "$here"
export CI=true NO_UPDATE_NOTIFIER=1 npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false
if npm ci --ignore-scripts --no-audit --no-fund --loglevel=error; then
  echo "$want" > "$stamp"
  echo "auth-peer: ready."
else
  echo "auth-peer: npm ci failed; the sign-in emulator tests will fail until it succeeds (rerun $0)." >&2
fi
exit 0
