#!/usr/bin/env bash
# libFuzzer targets for what the app reads from outside: scene files, input scripts,
# preferences, settings, the sign-in service's replies, the user database file, 3D models,
# pictures, camera pictures and the learning record's CSV import. Built with
# Debian's clang and ASan + UBSan in build/fuzz (preset "fuzz").
#
#   tools/fuzz.sh build                 configure and build the targets
#   tools/fuzz.sh smoke                 each target a fixed, seeded number of runs (seconds; ./test)
#   tools/fuzz.sh run TARGET [SECONDS] [-- libFuzzer options]
#                                       a long run of one target (default 3600 s), e.g.
#                                       tools/fuzz.sh run fuzz_scene 7200 -- -jobs=4 -workers=4
#
# Seeds come from content/ (scenes, settings) and fuzz/seeds/; the working corpus grows in
# build/fuzz/corpus/TARGET, findings land in build/fuzz/findings/. Without clang++ or libFuzzer
# every command prints one line saying so and succeeds.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build/fuzz"
targets=(fuzz_scene fuzz_input_script fuzz_prefs fuzz_settings fuzz_signin_reply fuzz_user_database
         fuzz_model fuzz_picture fuzz_camera_frame fuzz_record_csv)
# Runs of each target in a smoke run: a fixed seed and count, so a pass here is a pass anywhere
# (and a few seconds each on a quiet machine).
declare -A smoke_runs=([fuzz_scene]=400 [fuzz_input_script]=30000 [fuzz_prefs]=300 [fuzz_settings]=600
                       [fuzz_signin_reply]=3000 [fuzz_user_database]=1000 [fuzz_model]=300
                       [fuzz_picture]=2000 [fuzz_camera_frame]=400 [fuzz_record_csv]=600)

have_fuzzer() {
  command -v clang++ >/dev/null 2>&1 || return 1
  local lib
  lib="$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)"
  [ -n "$lib" ] && [ -f "$lib" ] && return 0
  # The library sits under the resource directory on Debian.
  ls "$(clang++ -print-resource-dir 2>/dev/null)"/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1
}

if ! have_fuzzer; then
  echo "fuzz: skipped (clang++ with libFuzzer is not installed; tools/install-deps.sh installs clang and libclang-rt-14-dev)"
  exit 0
fi

seed_corpus() {
  local t="$1" dir="$build/corpus/$1"
  mkdir -p "$dir"
  [ -d "$here/fuzz/seeds/$t" ] && cp -n "$here/fuzz/seeds/$t"/* "$dir"/ 2>/dev/null || true
  case "$t" in
    fuzz_scene)
      # The smallest scenes of the real content: quick to run, still every kind of setting.
      ls -S -r "$here"/content/scenes/*.json | grep -v scenes.json | head -n 12 | while read -r f; do
        cp -n "$f" "$dir/$(basename "$f" | tr ' ' '_')"
      done ;;
    fuzz_settings) cp -n "$here/content/settings.json" "$dir/settings.json" ;;
    fuzz_model) cp -n "$here"/content/models/*.glb "$dir"/ ;;
    fuzz_picture | fuzz_camera_frame)
      # The smallest pictures of the real content (cards for the camera: what it is shown).
      local from="$here/content/pictures"
      [ "$t" = fuzz_camera_frame ] && from="$here/content/cards/Animals"
      ls -S -r "$from"/*.png | head -n 6 | while read -r f; do
        cp -n "$f" "$dir/$(basename "$f" | tr ' ' '_')"
      done ;;
  esac
}

cmd="${1:-smoke}"
case "$cmd" in
  build)
    # One target at a time with one line each, so a first build (minutes: the engine and the app
    # with sanitizers) shows that it moves; the compiler's output goes to a log per target.
    if [ ! -f "$build/build.ninja" ]; then
      echo "fuzz: configuring $build (clang, ASan + UBSan)"
      (cd "$here" && cmake --preset fuzz >/dev/null)
    fi
    i=0
    for t in "${targets[@]}"; do
      i=$((i + 1))
      start=$(date +%s)
      log="$build/build-$t.log"
      if ! cmake --build "$build" -j "${SLATE_JOBS:-$(nproc)}" --target "$t" >"$log" 2>&1; then
        echo "fuzz: $t did not build ($i of ${#targets[@]}); the log is $log" >&2
        grep -m5 "error" "$log" >&2 || tail -n 20 "$log" >&2
        exit 1
      fi
      echo "fuzz: built $t ($i of ${#targets[@]}) in $(( $(date +%s) - start )) s"
    done
    ;;
  smoke)
    for t in "${targets[@]}"; do
      if [ ! -x "$build/fuzz/$t" ]; then
        echo "fuzz: $t is not built (run tools/fuzz.sh build)" >&2
        exit 1
      fi
    done
    mkdir -p "$build/findings"
    for t in "${targets[@]}"; do
      seed_corpus "$t"
      log="$build/findings/$t.log"
      start=$(date +%s)
      if ! "$build/fuzz/$t" "$build/corpus/$t" -seed=1 -runs="${smoke_runs[$t]}" -max_total_time=60 -timeout=10 \
           -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$build/findings/$t-" -print_final_stats=1 >"$log" 2>&1; then
        echo "fuzz: $t found a problem; the input is in $build/findings/ and the log is $log" >&2
        grep -m3 "promise broken\|ERROR\|runtime error" "$log" >&2 || tail -n 30 "$log" >&2
        exit 1
      fi
      execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
      cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 | grep -o '[0-9]*' || echo "?")
      echo "fuzz: $t ok: $execs runs in $(( $(date +%s) - start )) s, coverage $cov edges"
    done
    ;;
  run)
    t="${2:?which target}"
    seconds="${3:-3600}"
    shift $(( $# >= 3 ? 3 : $# ))
    [ "${1:-}" = "--" ] && shift
    seed_corpus "$t"
    mkdir -p "$build/findings"
    exec "$build/fuzz/$t" "$build/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -artifact_prefix="$build/findings/$t-" -print_final_stats=1 "$@"
    ;;
  *)
    echo "usage: tools/fuzz.sh build | smoke | run TARGET [SECONDS] [-- options]" >&2
    exit 2 ;;
esac
