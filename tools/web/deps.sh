#!/usr/bin/env bash
# Builds the libraries the browser build links, for WebAssembly, from Debian's own source
# packages: SDL2, FreeType, HarfBuzz, SDL2_ttf, zlib, libpng, SDL2_image, Ogg, Vorbis,
# SDL2_mixer, Box2D, SQLite, SQLiteCpp. Header-only libraries (nlohmann-json, tweeny, spdlog,
# fmt and TinyGLTF) are copied from the installed Debian -dev packages.
#
# Sources come through apt with a private configuration (its own lists and cache under the
# deps folder), so the system's package lists are never touched. Everything lands in
# $SLATE_WEB_DEPS (default build/web-deps): a library is rebuilt only when its source
# version or its recipe below changes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
deps="${SLATE_WEB_DEPS:-$root/build/web-deps}"
jobs="${SLATE_JOBS:-$(nproc)}"
apt_dir="$deps/apt" src="$deps/src" work="$deps/work" prefix="$deps/prefix" stamps="$deps/stamps"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src" "$work" "$prefix" "$stamps"
export NODE_PATH=/usr/share/nodejs EM_CACHE_WARN=0
log() { printf 'web-deps: %s\n' "$*" >&2; }

# --- sources ---------------------------------------------------------------------------
aptx=(apt-get -q -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
      -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o APT::Sandbox::User=root
      -o Debug::NoLocking=1)

write_sources_list() {
  local out="$apt_dir/sources.list.new"
  : >"$out"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822 stanzas: one deb-src line per stanza with the same URIs, suites and keyring.
    awk -v out="$out" '
      function flush() {
        if (uris != "" && suites != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            printf "deb-src %s %s %s %s\n", (key != "" ? "[signed-by=" key "]" : ""), u[i], s[j], comps >> out
        }
        uris = ""; suites = ""; comps = "main"; key = ""
      }
      BEGIN { comps = "main" }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
      /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
      /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
      /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); key = $0 }
      END { flush() }' /etc/apt/sources.list.d/debian.sources
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[ \t]*deb[ \t]/deb-src /p' /etc/apt/sources.list >>"$out"
  fi
  if [ ! -s "$out" ]; then
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" >"$out"
  fi
  mv "$out" "$apt_dir/sources.list"
}

lists_ready() { compgen -G "$apt_dir/lists/*Sources*" >/dev/null; }

# Unpacks Debian source package $1 (from bookworm itself: the security suite does not carry
# every .dsc) and prints its folder.
fetch() {
  local name="$1" dsc dir
  dsc=$(compgen -G "$src/dl/${name}_*.dsc" | head -n1 || true)
  if [ -z "$dsc" ]; then
    if ! lists_ready; then
      write_sources_list
      log "updating the private source package lists"
      "${aptx[@]}" update >"$deps/apt-update.log" 2>&1 || { cat "$deps/apt-update.log" >&2; exit 1; }
    fi
    mkdir -p "$src/dl"
    log "downloading source package $name"
    (cd "$src/dl" && "${aptx[@]}" source --download-only "$name/bookworm" >"$deps/apt-source-$name.log" 2>&1) ||
      { cat "$deps/apt-source-$name.log" >&2; exit 1; }
    dsc=$(compgen -G "$src/dl/${name}_*.dsc" | head -n1)
  fi
  dir="$src/$(basename "$dsc" .dsc)"
  if [ ! -d "$dir" ]; then
    dpkg-source --no-check -x "$dsc" "$dir.tmp" >"$deps/unpack-$name.log" 2>&1 ||
      { cat "$deps/unpack-$name.log" >&2; exit 1; }
    mv "$dir.tmp" "$dir"
  fi
  printf '%s\n' "$dir"
}

# --- building --------------------------------------------------------------------------
# A library's stamp is its source version and its build options: change either and only that
# library is built again. RECIPE is bumped for changes the options do not show.
RECIPE=1
stamp_of() { echo "$(basename "$2") $(printf '%s\n' "$RECIPE" "${@:3}" | sha1sum | cut -c1-12)"; }
# done_already NAME SRCDIR [options...]: true when this source version was built this way.
done_already() { [ "$(cat "$stamps/$1" 2>/dev/null)" = "$(stamp_of "$@")" ]; }
mark_done() { stamp_of "$@" >"$stamps/$1"; }

ecmake() {
  local name="$1" dir="$2"; shift 2
  local b="$work/$name"
  rm -rf "$b"
  log "building $name ($(basename "$dir"))"
  {
    emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DCMAKE_CROSSCOMPILING_EMULATOR="$here/node-emulator.sh" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" &&
      cmake --build "$b" -j "$jobs" && cmake --install "$b"
  } >"$work/$name.log" 2>&1 || { tail -n 60 "$work/$name.log" >&2; log "$name failed (full log: $work/$name.log)"; exit 1; }
}

lib() { # NAME SOURCE-PACKAGE [cmake args...]
  local name="$1" pkg="$2" dir; shift 2
  dir=$(fetch "$pkg")
  done_already "$name" "$dir" "$@" && return 0
  ecmake "$name" "$dir" "$@"
  mark_done "$name" "$dir" "$@"
}

build_zlib() {
  local dir; dir=$(fetch zlib)
  done_already zlib "$dir" && return 0
  # Debian's zlib source lacks the Windows resource file its CMake list needs: use configure.
  log "building zlib ($(basename "$dir"))"
  rm -rf "$work/zlib" && cp -a "$dir" "$work/zlib"
  (cd "$work/zlib" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a &&
     emmake make install) >"$work/zlib.log" 2>&1 || { tail -n 40 "$work/zlib.log" >&2; exit 1; }
  mark_done zlib "$dir"
}

build_sqlite() {
  local dir; dir=$(fetch sqlite3)
  done_already sqlite3 "$dir" && return 0
  # The source package is the full tree; its one-file form is generated natively, then
  # compiled for the browser without threads (the page has none).
  log "building sqlite3 ($(basename "$dir"))"
  rm -rf "$work/sqlite3" && mkdir -p "$work/sqlite3" && cd "$work/sqlite3"
  { "$dir/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c sqlite3.h &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION=1 \
      -DSQLITE_ENABLE_COLUMN_METADATA=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0 &&
    emar rcs libsqlite3.a sqlite3.o && install -m644 sqlite3.h sqlite3ext.h "$prefix/include/" 2>/dev/null ||
      install -m644 sqlite3.h "$prefix/include/" && install -m644 libsqlite3.a "$prefix/lib/"; } \
    >"$work/sqlite3.log" 2>&1 || { tail -n 40 "$work/sqlite3.log" >&2; exit 1; }
  cd "$root"
  mark_done sqlite3 "$dir"
}

copy_headers() {
  # Header-only libraries, from the installed -dev packages (tools/install-deps.sh).
  local h
  for h in nlohmann tweeny spdlog fmt tiny_gltf.h; do
    [ -e "/usr/include/$h" ] || { echo "web-deps: /usr/include/$h is missing (run tools/install-deps.sh)" >&2; exit 1; }
    rm -rf "$prefix/include/$h" && cp -a "/usr/include/$h" "$prefix/include/$h"
  done
}

command -v emcc >/dev/null || { echo "web-deps: emcc not found (run tools/web/install.sh)" >&2; exit 1; }
mkdir -p "$prefix/include" "$prefix/lib"
cd "$root"

# Independent chains build side by side (configure checks run one compiler at a time, so
# one chain alone leaves most cores idle); the SDL companions wait for all of them.
chain_sdl() { lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF; }
chain_fonts() {
  # With our zlib: left to itself FreeType compiles in a second copy that clashes at link time.
  lib freetype freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  lib harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}
chain_png() {
  lib libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_ROOT="$prefix" -DHAVE_LD_VERSION_SCRIPT=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF
}
chain_ogg() {
  lib ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  lib vorbis libvorbis -DBUILD_TESTING=OFF
}
chain_data() {
  lib box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  build_sqlite
  # SQLiteCpp reports failures by throwing: exceptions on, as in the program itself.
  lib sqlitecpp sqlitecpp -DCMAKE_CXX_FLAGS=-fexceptions -DSQLITECPP_INTERNAL_SQLITE=OFF -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF \
    -DSQLITECPP_BUILD_TESTS=OFF -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLite3_INCLUDE_DIR="$prefix/include" \
    -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" -DSQLITECPP_USE_STACK_PROTECTION=OFF
}
chain_sdl_libs() {
  lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DZLIB_ROOT="$prefix"
  lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
}

# The package lists first, once, so the chains do not race to fetch them.
lists_ready || { write_sources_list; log "updating the private source package lists";
  "${aptx[@]}" update >"$deps/apt-update.log" 2>&1 || { cat "$deps/apt-update.log" >&2; exit 1; }; }
build_zlib # FreeType and libpng both use it
pids=()
for c in chain_sdl chain_fonts chain_png chain_ogg chain_data; do "$c" & pids+=($!); done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || { log "a library failed to build (see above)"; exit 1; }
chain_sdl_libs
copy_headers
log "all libraries ready in $prefix"
