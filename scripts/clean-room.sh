#!/usr/bin/env bash
# Usage: clean-room.sh DIR. Proves that the two commands of the README work on a bare Debian 12: builds a minimal
# root in DIR that has nothing but git, clones this repository's committed HEAD into it, and runs ./test.sh and then
# ./play.sh for twenty seconds on a virtual display. Needs root (debootstrap and chroot). DIR is kept, so a second
# run reuses the root and only clones afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:?usage: clean-room.sh DIR}
((EUID == 0)) || { echo "clean-room.sh needs root" >&2; exit 2; }

command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
if [[ ! -x $root/usr/bin/git ]]; then
    debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" http://deb.debian.org/debian
fi

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
for fs in proc sys dev dev/pts; do
    mountpoint -q "$root/$fs" || { mount --bind "/$fs" "$root/$fs"; mounted+=("$root/$fs"); }
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A network that needs certificate authorities of its own (a proxy that inspects TLS) needs them in the root too.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null
fi

rm -rf "$root/root/dravik"
git clone -q --no-local "$PWD" "$root/root/dravik"

chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt /bin/bash -euo pipefail -c '
    cd /root/dravik
    ./test.sh
    set +e
    Xvfb :77 -screen 0 1280x720x24 -nolisten tcp &
    display=$!
    DISPLAY=:77 timeout 20 ./play.sh --data-dir /tmp/clean-room-save
    status=$?
    kill $display
    set -e
    # The game runs until it is stopped: the timeout ending it is the success case.
    [[ $status == 124 ]] || { echo "play.sh ended by itself with status $status" >&2; exit 1; }
    ls /tmp/clean-room-save
    echo "clean room: both commands work"
'
