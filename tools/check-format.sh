#!/usr/bin/env bash
# Fails when a C or C++ source of ours differs from what clang-format makes of it (.clang-format at
# the root). Style is settled by the tool, so review never has to be about it: run
#   clang-format -i $(git ls-files '*.cpp' '*.h' '*.c')
# to fix what this lists.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tool="${CLANG_FORMAT:-clang-format}"
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "check-format: $tool is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.c' '*.cc')
else
  mapfile -t files < <(find app engine tests bench fuzz tools cmake \( -name '*.cpp' -o -name '*.h' \
    -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \) -not -path '*/node_modules/*' 2>/dev/null | sort)
fi
# clang-format names each offending file in its "file:line:col: error:" lines; batches run in parallel.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -n 16 -P "$(nproc 2>/dev/null || echo 4)" "$tool" --dry-run --Werror 2>&1 >/dev/null |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} file(s) not formatted with .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "fix with: $tool -i ${bad[*]}" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
