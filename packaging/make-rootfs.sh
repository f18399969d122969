#!/usr/bin/env bash
# Builds the container image's root file system from Debian packages alone,
# for machines that cannot reach a container registry:
#
#   packaging/make-rootfs.sh ROOTFS [BUILD_DIR]
#
# ROOTFS gets Debian 12 with the packages of packaging/runtime-packages.txt
# (made by mmdebstrap, no recommended packages, no apt lists or caches), the
# user "slidora" (uid and gid 1000, home /home/slidora), the mount points
# /in, /out and, for the Kubernetes Job, /decks and /etc/slidora (a sandbox
# with a read-only root cannot make them), and slidora-cli with
# its data from BUILD_DIR (default build/; `cmake --install --component cli`
# into /usr/local). The Debian part is made once and kept while the package
# list and this script stay the same; the program is installed anew every
# time. Run as root (mmdebstrap's root mode) or as a user with subordinate
# ids (its unshare mode). MIRROR names another Debian mirror.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { sed -n '2,/^set -e/p' "$0" | grep '^#' >&2; exit 1; }
rootfs=$1
build=$(cd "${2:-$here/build}" && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
security=${SECURITY_MIRROR:-http://deb.debian.org/debian-security}
list=$here/packaging/runtime-packages.txt

command -v mmdebstrap >/dev/null || { echo "make-rootfs: mmdebstrap is not installed (apt-get install mmdebstrap)" >&2; exit 1; }
[ -x "$build/app/slidora-cli" ] || { echo "make-rootfs: no $build/app/slidora-cli (build first)" >&2; exit 1; }

packages=$(grep -v '^\s*#' "$list" | grep -v '^\s*$' | paste -sd, -)
stamp=$(cat "$list" "$0" | sha256sum | cut -c1-16)

if [ "$(cat "$rootfs/.slidora-rootfs" 2>/dev/null)" != "$stamp" ]; then
    echo "make-rootfs: building the Debian 12 root file system in $rootfs (about 600 MB)"
    rm -rf "$rootfs.new"
    mkdir -p "$(dirname "$rootfs")"
    # The user is written into the files directly: the apt variant has no
    # useradd. Documentation, man pages and locales other than C are left out.
    mmdebstrap --quiet --variant=apt --include="$packages" \
        --dpkgopt='path-exclude=/usr/share/man/*' --dpkgopt='path-exclude=/usr/share/doc/*' \
        --dpkgopt='path-include=/usr/share/doc/*/copyright' --dpkgopt='path-exclude=/usr/share/locale/*' \
        --customize-hook='echo "slidora:x:1000:1000:Slidora:/home/slidora:/usr/sbin/nologin" >> "$1/etc/passwd"' \
        --customize-hook='echo "slidora:x:1000:" >> "$1/etc/group"' \
        --customize-hook='echo "slidora:!:19000::::::" >> "$1/etc/shadow"' \
        --customize-hook='install -d -m 0750 -o 1000 -g 1000 "$1/home/slidora" "$1/in" "$1/out"' \
        --customize-hook='install -d "$1/decks" "$1/etc/slidora"' \
        --customize-hook='rm -rf "$1"/var/lib/apt/lists/* "$1"/var/cache/apt/*' \
        bookworm "$rootfs.new" \
        "deb $mirror bookworm main" "deb $mirror bookworm-updates main" "deb $security bookworm-security main"
    echo "$stamp" > "$rootfs.new/.slidora-rootfs"
    rm -rf "$rootfs"
    mv "$rootfs.new" "$rootfs"
fi

# The program, as the image's build stage installs it.
rm -rf "$rootfs/usr/local/bin/slidora-cli" "$rootfs/usr/local/share/slidora"
DESTDIR=$rootfs cmake --install "$build" --component cli --prefix /usr/local >/dev/null
echo "make-rootfs: $rootfs holds slidora-cli $("$build/app/slidora-cli" --version | cut -d' ' -f2)"
