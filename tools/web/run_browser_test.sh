#!/usr/bin/env bash
# The browser test, from ctest or by hand after ./build-web:
#   tools/web/run_browser_test.sh [DESKTOP_SLATE] [--measure] [--profiles=N]
# It runs when ./build-web has made the page and Chromium is installed, and otherwise says why
# not and reports "skipped" (77), so the desktop suite stays fast. The pictures it compares come
# from the desktop program too: without one given, build/dev's is used, built first if missing.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
page="$here/build/web/page"
if [ ! -f "$page/index.html" ]; then
  echo "browser test skipped: no web build in build/web/page (./build-web makes one)"
  exit 77
fi
if ! command -v chromium >/dev/null 2>&1; then
  echo "browser test skipped: chromium is not installed (tools/web/install.sh installs it)"
  exit 77
fi
desktop=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  desktop="$1"
  shift
fi
if [ -z "$desktop" ]; then
  desktop="$here/build/dev/app/slate"
  if [ ! -x "$desktop" ]; then
    echo "browser test: building the desktop program it compares with (build/dev)"
    (cd "$here" && { [ -f build/dev/build.ninja ] || cmake --preset dev >/dev/null; } &&
      cmake --build build/dev --target slate -j "${SLATE_JOBS:-4}" >/dev/null) || exit 1
  fi
fi
exec /usr/bin/python3 "$here/tools/web/browser_test.py" "$page" "$desktop" "$@"
