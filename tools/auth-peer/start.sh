#!/usr/bin/env bash
# Starts the sign-in emulator for a local run of the app, in the foreground (Ctrl-C stops it):
#   tools/auth-peer/start.sh
# It listens on 127.0.0.1:9099 (firebase.json here), project "demo-slate", offline. Point the
# app at it with a settings.json in the app's data folder; see docs/accounts.md.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/install.sh"
firebase="$here/node_modules/firebase-tools/lib/bin/firebase.js"
[ -f "$firebase" ] || { echo "auth-peer: firebase-tools is not installed (see the messages above)." >&2; exit 1; }
home="${TMPDIR:-/tmp}/slate-auth-peer-$(id -u)"
mkdir -p "$home/.config" "$home/tmp"
chmod 700 "$home"
cd "$home"
echo "auth-peer: starting the sign-in emulator on http://127.0.0.1:9099 (Ctrl-C stops it)."
echo "auth-peer: SMS codes: curl -s http://127.0.0.1:9099/emulator/v1/projects/demo-slate/verificationCodes"
exec env CI=true NO_UPDATE_NOTIFIER=1 HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp" \
  node "$firebase" emulators:start --only auth --project demo-slate --config "$here/firebase.json"
