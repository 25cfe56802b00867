#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the content tools need.
# Only asks apt for what is missing, so a second run costs a dpkg query and nothing more.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
  libbox2d-dev libsqlitecpp-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libspdlog-dev
  libcurl4-openssl-dev libtweeny-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-sil-andika fonts-noto-core fonts-lohit-deva fonts-noto-color-emoji
  xvfb xauth nodejs npm curl
  python3 python3-pil python3-cairo python3-fonttools hershey-fonts-data
  clang libclang-rt-14-dev clang-format
  libopencv-dev libopencv-contrib-dev libtinygltf-dev python3-opencv python3-numpy
  libcairo2-dev libharfbuzz-dev libfreetype-dev poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# node/npm may already come from elsewhere on the machine; do not fight it.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do
    case "$p" in nodejs|npm) ;; *) filtered+=("$p") ;; esac
  done
  missing=("${filtered[@]}")
  [ ${#missing[@]} -eq 0 ] && exit 0
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    # Say what to do before anything is tried: a half-run apt is worse than none.
    cat >&2 <<MSG
Slate needs these Debian packages, and installing them needs root:
  ${missing[*]}
This account is not root and sudo is not installed. Run this once as root, then try again:
  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'
MSG
    exit 1
  fi
fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A freshly booted machine often has the automatic updater holding the dpkg lock: wait for it
# (up to SLATE_APT_LOCK_WAIT seconds) instead of failing at once.
lock_wait=(-o "DPkg::Lock::Timeout=${SLATE_APT_LOCK_WAIT:-900}")
"${SUDO[@]}" apt-get "${lock_wait[@]}" update -qq
"${SUDO[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
