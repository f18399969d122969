#!/usr/bin/env bash
# Installs what Slidora needs to build and test on Debian 12: the Debian
# packages that are missing, and the npm test peers from the lock file.
# Idempotent and quiet; fast when everything is there.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

apt_packages=(
    # build
    cmake g++ make pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev
    # encoder and converter
    libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev fonts-nanum fonts-dejavu-core
    # presentation application (UNO) and the PNG it renders slides into
    libreoffice-impress libreoffice-dev libpng-dev
    # user interface: Qt widgets, and ALSA for the sound preview
    qt6-base-dev libasound2-dev
    # test peers
    nodejs ffmpeg chromium
)

missing=()
for p in "${apt_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# npm peers: reinstall only when the lock file changed since the last install.
peers="$here/tests/peers"
if [ -f "$peers/package-lock.json" ]; then
    stamp="$peers/node_modules/.slidora-lock"
    if [ ! -f "$stamp" ] || ! cmp -s "$peers/package-lock.json" "$stamp"; then
        echo "install-deps: installing npm test peers"
        (cd "$peers" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
        cp "$peers/package-lock.json" "$stamp"
    fi
fi
