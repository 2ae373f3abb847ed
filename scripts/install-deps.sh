#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing OrrisComposer needs.
# Idempotent and quiet when everything is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-5compat-dev libgl-dev
  librtaudio-dev librtmidi-dev libasound2-dev libpulse-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
  libsndfile1-dev libsoxr-dev
  clang libclang-rt-14-dev
  pulseaudio pulseaudio-utils alsa-utils sox
  jackd1
  xvfb xauth xdotool fonts-dejavu-core fonts-noto-mono fonts-noto-core fontconfig fonts-ipafont-gothic qt6-svg-dev
  twm xfonts-base x11-utils libxcb1-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
