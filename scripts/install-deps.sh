#!/usr/bin/env bash
# Installs what Slidora needs to build and test on Debian 12: the Debian
# packages that are missing, and the npm packages from their lock files.
# Idempotent and quiet; fast when everything is there.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

apt_packages=(
    # build
    cmake g++ make pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev
    # sanitizer and fuzzing builds (clang with libFuzzer and the sanitizer runtimes)
    clang libclang-rt-14-dev
    # encoder and converter
    libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev fonts-nanum fonts-dejavu-core
    # zlib: the manifest of an ODF package, read for its encryption before the office starts
    zlib1g-dev
    # presentation application (UNO)
    libreoffice-impress libreoffice-dev
    # user interface: Qt widgets and the web view that hosts Ruffle, ALSA for
    # the sound preview, xdg-open for the shell's "open", Qt's own texts in
    # Korean; a headless display
    qt6-base-dev qt6-webengine-dev libgl-dev libasound2-dev xdg-utils qt6-translations-l10n xvfb xauth
    # test peers; zlib for the tests' own ZIP packages
    nodejs ffmpeg chromium firefox-esr zlib1g-dev
    # a sound server (null output) for the headless browsers: without one,
    # Firefox never lets an audio context run
    pulseaudio
    # expat: the XML parts of a deck whose links are taken out (--no-links)
    libexpat1-dev
    # the container's root file system, made from Debian packages, and the
    # sandbox without a network its test converts in
    mmdebstrap bubblewrap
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

# npm packages: reinstall only when a lock file changed since the last install.
# tests/peers holds the test peers, ui/res/player the Ruffle player that the
# build copies into the programs' data folder (the desktop program's player,
# and pages published with slidora-cli --player ruffle).
npm_install() {
    local dir=$1 what=$2
    [ -f "$dir/package-lock.json" ] || return 0
    local stamp="$dir/node_modules/.slidora-lock"
    if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
        echo "install-deps: installing $what"
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
        cp "$dir/package-lock.json" "$stamp"
    fi
}
npm_install "$here/tests/peers" "npm test peers"
npm_install "$here/ui/res/player" "the Ruffle player"
