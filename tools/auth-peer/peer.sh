#!/usr/bin/env bash
# Starts and stops a private Authentication emulator for the integration tests.
#   peer.sh start STATE_DIR   free ports, offline, private HOME; waits until it is ready and
#                             writes STATE_DIR/pid, STATE_DIR/port and STATE_DIR/url
#   peer.sh stop STATE_DIR    stops that process by its id and removes STATE_DIR
# Start-up is CPU-bound (schema compilation), 3-15 s on an idle machine, minutes on a loaded one.
# Exits non-zero with a reason when it cannot start (node missing, not installed, not ready).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmd="${1:-}"
state="${2:-}"
[ -n "$cmd" ] && [ -n "$state" ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }
firebase="$here/node_modules/firebase-tools/lib/bin/firebase.js"

stop() {
  if [ -f "$state/pid" ]; then
    pid="$(cat "$state/pid")"
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$state"
}

if [ "$cmd" = stop ]; then stop; exit 0; fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }

if ! command -v node >/dev/null 2>&1; then
  echo "auth-peer: node is not installed, so the sign-in emulator cannot run. Install nodejs and npm (tools/install-deps.sh) and run tools/auth-peer/install.sh." >&2
  exit 1
fi
if [ ! -f "$firebase" ]; then
  echo "auth-peer: firebase-tools is not installed in $here/node_modules. Run tools/auth-peer/install.sh (needs the npm registry once)." >&2
  exit 1
fi

# A stale emulator from an interrupted run of the same state folder goes first.
stop
mkdir -p "$state/home/.config" "$state/tmp"
chmod 700 "$state"

free_ports() {
  node -e '
    const net = require("net");
    const take = () => new Promise((ok, no) => { const s = net.createServer(); s.unref();
      s.on("error", no); s.listen(0, "127.0.0.1", () => { const p = s.address().port; s.close(() => ok(p)); }); });
    Promise.all([take(), take(), take()]).then(p => console.log(p.join(" ")));'
}

for attempt in 1 2 3; do
  read -r auth hub logging < <(free_ports)
  cat > "$state/firebase.json" <<JSON
{"emulators": {"auth": {"host": "127.0.0.1", "port": $auth},
               "hub": {"host": "127.0.0.1", "port": $hub},
               "logging": {"host": "127.0.0.1", "port": $logging},
               "ui": {"enabled": false}}}
JSON
  # node itself, not npx: the id we keep must be the emulator's own process.
  (cd "$state" && exec env CI=true NO_UPDATE_NOTIFIER=1 HOME="$state/home" XDG_CONFIG_HOME="$state/home/.config" TMPDIR="$state/tmp" \
      node "$firebase" emulators:start --only auth --project demo-slate --config "$state/firebase.json" \
      >"$state/emulator.log" 2>&1 </dev/null) &
  pid=$!
  echo "$pid" > "$state/pid"
  # Start-up is CPU-bound: on a loaded machine it takes minutes, so wait by the clock (a retry only
  # helps when the process died, e.g. a port taken between choosing and binding it).
  deadline=$((SECONDS + ${SLATE_AUTH_PEER_WAIT:-240}))
  while [ $SECONDS -lt $deadline ]; do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if curl -fsS --max-time 1 "http://127.0.0.1:$auth/" 2>/dev/null | grep -q '"ready": *true'; then
      echo "$auth" > "$state/port"
      echo "http://127.0.0.1:$auth" > "$state/url"
      echo "auth-peer: emulator ready on 127.0.0.1:$auth (pid $pid)"
      exit 0
    fi
    sleep 0.1
  done
  echo "auth-peer: attempt $attempt did not become ready; its log:" >&2
  tail -20 "$state/emulator.log" >&2 || true
  alive=0
  kill -0 "$pid" 2>/dev/null && alive=1
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ $alive -eq 1 ] && break
done
echo "auth-peer: the sign-in emulator did not start." >&2
exit 1
