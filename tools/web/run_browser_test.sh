#!/usr/bin/env bash
# ctest's entry to the browser test: runs it when ./build-web has made the page and Chromium is
# installed, and otherwise says why not and reports "skipped" (77), so the desktop suite stays fast.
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
exec /usr/bin/python3 "$here/tools/web/browser_test.py" "$page" "$1"
